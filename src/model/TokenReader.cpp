/*
 * Parses tokens, numbers and lines from a window of bytes, pos_ to end_, that lies either in the
 * reader's own buffer or in the caller's memory. Parsing methods call available before they look
 * at bytes, and it alone refills the window from the descriptor. They look ahead by index from
 * pos_ and advance it only once a value is accepted, so an error message can still quote the
 * offending text. Failures in the content end in fail, which raises an InvalidFile error.
 */
#include "model/TokenReader.h"

#include "model/EmbryoFileError.h"
#include "model/TerminalText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::size_t blockSize = 64 * 1024;

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* fileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}
} // namespace

TokenReader::TokenReader(const std::string& path) : path_(path)
{
    // Opened without waiting, so that a pipe with no writer is refused instead of blocking.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0)
        throw EmbryoFileError(EmbryoFileError::Kind::NotFound, "cannot open " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // Saved first, because close may overwrite errno before the message is made.
        const int error = errno;
        ::close(fd_);
        throw EmbryoFileError(EmbryoFileError::Kind::NotFound, "cannot open " + path + ": " + std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        throw EmbryoFileError(EmbryoFileError::Kind::InvalidFile,
                              "cannot read " + path + ": it is " + fileKind(info.st_mode) + ", not an embryo file");
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // The extra room lets a whole block still fit behind an unread rest of up to maxTokenLength +
    // 64 bytes.
    buffer_.resize(blockSize + maxTokenLength + 64);
    pos_ = end_ = buffer_.data();
}

// fd_ stays -1 here, which makes available report what is left in memory and never try to read.
TokenReader::TokenReader(const std::string& name, const char* data, std::size_t size)
    : path_(name), pos_(data), end_(data + size)
{
}

TokenReader::~TokenReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t TokenReader::available(std::size_t n)
{
    std::size_t have = static_cast<std::size_t>(end_ - pos_);
    if (have >= n || fd_ < 0)
        return have;
    // Keep the unread rest at the front of the buffer and read whole blocks after it.
    char* front = buffer_.data();
    // The unread rest may overlap its new place, hence memmove. Pointers taken from pos_ before
    // this call are stale afterwards; offsets from pos_ remain valid.
    std::memmove(front, pos_, have);
    pos_ = front;
    end_ = front + have;
    while (have < n) {
        const std::size_t room = buffer_.size() - have;
        const ssize_t got = ::read(fd_, front + have, room < blockSize ? room : blockSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EmbryoFileError(EmbryoFileError::Kind::InvalidFile,
                                  "cannot read " + path_ + ": " + std::strerror(errno));
        if (got == 0) {
            ::close(fd_);
            // From now on available returns just the rest, and the destructor does not close the
            // descriptor a second time.
            fd_ = -1;
            break;
        }
        have += static_cast<std::size_t>(got);
        end_ = front + have;
    }
    return have;
}

void TokenReader::fail(const std::string& problem) const
{
    throw EmbryoFileError(EmbryoFileError::Kind::InvalidFile, path_ + ": " + problem);
}

void TokenReader::endsEarly(const char* what) const
{
    fail(std::string("the file ends before ") + what);
}

void TokenReader::notA(const char* kind, const char* what, std::size_t shown)
{
    fail(std::string("expected ") + kind + " for " + what + ", found " +
         quotedExcerpt(std::string_view(pos_, shown < maxTokenLength ? shown : maxTokenLength)));
}

void TokenReader::skipSpace()
{
    for (;;) {
        while (pos_ < end_ && isSpace(*pos_))
            ++pos_;
        // A byte left in the window is not white space, so the skip is done. An empty window is
        // refilled, since the white space may go on in the next block.
        if (pos_ < end_ || available(1) == 0)
            return;
    }
}

std::size_t TokenReader::wordLength()
{
    std::size_t length = 0;
    // Counts up to maxTokenLength + 1, so that callers can tell a word that is too long from one
    // of exactly the greatest length.
    while (length <= maxTokenLength) {
        // available must come first: it may move the buffer and pos_ with it, and it tells whether
        // the byte at length exists.
        if (available(length + 1) <= length || isSpace(pos_[length]))
            break;
        ++length;
    }
    return length;
}

std::string TokenReader::token(const char* what)
{
    skipSpace();
    if (available(1) == 0)
        endsEarly(what);
    const std::size_t length = wordLength();
    if (length > maxTokenLength)
        fail(std::string("a word of more than ") + std::to_string(maxTokenLength) + " characters stands where " + what +
             " should be");
    std::string word(pos_, length);
    pos_ += length;
    return word;
}

long TokenReader::integer(const char* what)
{
    skipSpace();
    constexpr std::size_t maxDigits = 12;
    // Room for a sign, twelve digits and one byte more, which shows whether a thirteenth digit
    // follows. Such a number is refused below instead of being split into two.
    const std::size_t have = available(maxDigits + 2);
    if (have == 0)
        endsEarly(what);
    std::size_t end = 0;
    if (pos_[end] == '-' || pos_[end] == '+')
        ++end;
    const std::size_t digitsStart = end;
    while (end < have && isDigit(pos_[end]) && end - digitsStart < maxDigits)
        ++end;
    if (end == digitsStart)
        notA("an integer", what, wordLength());
    if (end < have && isDigit(pos_[end]))
        fail(std::string("the integer for ") + what + " is too large");
    // The window has no terminating zero, so strtol gets a copy that ends after the last digit.
    // For "12,7" the result is 12 and the comma is the next unread byte.
    const long value = std::strtol(std::string(pos_, end).c_str(), nullptr, 10);
    pos_ += end;
    return value;
}

float TokenReader::singleFloat(const char* what)
{
    skipSpace();
    if (available(1) == 0)
        endsEarly(what);
    // A number never holds white space, so the run of non-white characters holds all of it.
    const std::size_t length = wordLength();
    if (length > maxTokenLength)
        notA("a number", what, length);
    // from_chars rounds correctly straight to float and ignores the process locale, so a full
    // stop is the decimal point whatever the desktop's language.
    const char* start = pos_;
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    const char* digits = (*start == '+') ? start + 1 : start;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(digits, start + length, value, std::chars_format::general);
    // from_chars also reads "inf" and "nan" without an error, so the finite test is what refuses
    // them.
    if (error != std::errc() || !std::isfinite(value))
        notA("a number", what, length);
    // Only the number is consumed: after "1.5,2" the next read starts at the comma.
    pos_ = end;
    return value;
}

long TokenReader::leadingInteger(const char* what)
{
    // Takes the whole word, unlike integer: "7,8" yields 7 and the ",8" is gone as well.
    const std::string word = token(what);
    std::size_t end = 0;
    if (end < word.size() && (word[end] == '-' || word[end] == '+'))
        ++end;
    const std::size_t digitsStart = end;
    while (end < word.size() && isDigit(word[end]) && end - digitsStart < 12)
        ++end;
    if (end == digitsStart)
        fail(std::string("expected an integer for ") + what + ", found " + quotedExcerpt(word));
    return std::strtol(word.c_str(), nullptr, 10);
}

void TokenReader::skipLine(std::size_t maxChars)
{
    // Reaching the end of the file is no error here. When maxChars runs out first, the rest of the
    // line stays for the next read.
    for (std::size_t n = 0; n < maxChars; ++n) {
        if (pos_ == end_ && available(1) == 0)
            return;
        if (*pos_++ == '\n')
            return;
    }
}

std::string TokenReader::line(std::size_t maxChars, const char* what)
{
    if (available(1) == 0)
        endsEarly(what);
    std::size_t length = 0;
    for (;;) {
        if (available(length + 1) <= length)
            break;
        if (pos_[length] == '\n')
            break;
        // A line of exactly maxChars passes. A carriage return before the line feed counts towards
        // the limit, because it is removed only afterwards.
        if (++length > maxChars)
            fail(std::string(what) + " is longer than " + std::to_string(maxChars) + " characters");
    }
    std::string text(pos_, length);
    pos_ += length;
    // The last line may end with the file instead of a line feed, and then there is nothing to
    // step over.
    if (pos_ < end_)
        ++pos_; // the line feed
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

bool TokenReader::skipPrefix(std::string_view prefix)
{
    // The length test runs first, so the view never reaches past the window. On a mismatch nothing
    // is consumed.
    if (available(prefix.size()) < prefix.size() || std::string_view(pos_, prefix.size()) != prefix)
        return false;
    pos_ += prefix.size();
    return true;
}
