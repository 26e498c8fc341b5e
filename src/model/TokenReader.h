// Reads a text file as whitespace-separated tokens and skipped lines, the way the embryo and
// ancestor readers consume their files, and turns every shortfall into an error naming the file.
#pragma once

#include <cstddef>
#include <string>

class TokenReader {
public:
    // Loads the whole file; a file that cannot be opened raises EmbryoFileError (NotFound).
    explicit TokenReader(const std::string& path);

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

    // An error about the file's content, naming the file.
    [[noreturn]] void fail(const std::string& problem) const;

    const std::string& path() const { return path_; }

private:
    void skipSpace();
    [[noreturn]] void endsEarly(const char* what) const;

    std::string path_;
    std::string text_;
    std::size_t pos_ = 0;
};
