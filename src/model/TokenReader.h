// Reads a text file as whitespace-separated tokens, lines and skipped lines, the way the embryo
// and ancestor readers consume their files, and turns every shortfall into an error naming the
// file. The file is streamed in small blocks, so memory stays bounded whatever its size; only
// regular files are read, so a FIFO, a device or a folder is refused before anything waits on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TokenReader {
public:
    // Opens the file; one that cannot be opened raises EmbryoFileError (NotFound), one that is
    // not a regular file EmbryoFileError (InvalidFile).
    explicit TokenReader(const std::string& path);
    // Reads bytes held in memory (not copied; they must outlive the reader); name stands for
    // the path in messages.
    TokenReader(const std::string& name, const char* data, std::size_t size);
    ~TokenReader();
    TokenReader(const TokenReader&) = delete;
    TokenReader& operator=(const TokenReader&) = delete;

    // The longest token and the longest line the readers take.
    static constexpr std::size_t maxTokenLength = 8000;

    // Skips white space and returns the next run of non-white characters.
    std::string token(const char* what);
    // Skips white space and reads a decimal integer (optional sign, digits); what follows the
    // digits stays for the next read.
    long integer(const char* what);
    // Skips white space and reads a floating-point number rounded directly to single precision.
    float singleFloat(const char* what);
    // Reads a token and converts its optional sign and leading digits, ignoring the rest ("7," is 7).
    long leadingInteger(const char* what);
    // Discards characters up to and including the next line feed, at most maxChars of them.
    void skipLine(std::size_t maxChars);
    // The next line without its line feed (and carriage return). Raises when the file ends
    // before a line starts or when the line is longer than maxChars.
    std::string line(std::size_t maxChars, const char* what);
    // Discards the next n bytes if they are exactly prefix.
    bool skipPrefix(std::string_view prefix);

    // An error about the file's content, naming the file.
    [[noreturn]] void fail(const std::string& problem) const;

    const std::string& path() const { return path_; }

private:
    // Makes at least n bytes from pos_ available when the file still holds them; returns how
    // many are available (fewer only at the end of the file). May move the buffer.
    std::size_t available(std::size_t n);
    // Length of the run of non-white characters at pos_, at most maxTokenLength + 1.
    std::size_t wordLength();
    void skipSpace();
    [[noreturn]] void endsEarly(const char* what) const;
    [[noreturn]] void notA(const char* kind, const char* what, std::size_t shown);

    std::string path_;
    int fd_ = -1;
    std::vector<char> buffer_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
};
