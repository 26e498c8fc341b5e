#include "model/TokenReader.h"

#include "model/EmbryoFileError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

TokenReader::TokenReader(const std::string& path) : path_(path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EmbryoFileError(EmbryoFileError::Kind::NotFound,
                              "cannot open " + path + ": " + std::strerror(errno));
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw EmbryoFileError(EmbryoFileError::Kind::NotFound, "cannot read " + path);
    text_ = content.str();
}

void TokenReader::fail(const std::string& problem) const
{
    throw EmbryoFileError(EmbryoFileError::Kind::InvalidFile, path_ + ": " + problem);
}

void TokenReader::endsEarly(const char* what) const
{
    fail(std::string("the file ends before ") + what);
}

void TokenReader::skipSpace()
{
    while (pos_ < text_.size() && isSpace(text_[pos_]))
        ++pos_;
}

std::string TokenReader::token(const char* what)
{
    skipSpace();
    if (pos_ >= text_.size())
        endsEarly(what);
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isSpace(text_[pos_]))
        ++pos_;
    return text_.substr(start, pos_ - start);
}

long TokenReader::integer(const char* what)
{
    skipSpace();
    if (pos_ >= text_.size())
        endsEarly(what);
    std::size_t end = pos_;
    if (text_[end] == '-' || text_[end] == '+')
        ++end;
    const std::size_t digitsStart = end;
    while (end < text_.size() && isDigit(text_[end]) && end - digitsStart < 12)
        ++end;
    if (end == digitsStart)
        fail(std::string("expected an integer for ") + what + ", found \"" +
             text_.substr(pos_, std::min<std::size_t>(20, text_.size() - pos_)) + "\"");
    if (end < text_.size() && isDigit(text_[end]))
        fail(std::string("the integer for ") + what + " is too large");
    const long value = std::strtol(text_.c_str() + pos_, nullptr, 10);
    pos_ = end;
    return value;
}

float TokenReader::singleFloat(const char* what)
{
    skipSpace();
    if (pos_ >= text_.size())
        endsEarly(what);
    // from_chars rounds correctly straight to float and ignores the process locale, so a full
    // stop is the decimal point whatever the desktop's language.
    const char* start = text_.data() + pos_;
    const char* last = text_.data() + text_.size();
    const char* digits = (*start == '+') ? start + 1 : start;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(digits, last, value, std::chars_format::general);
    if (error != std::errc() || !std::isfinite(value))
        fail(std::string("expected a number for ") + what + ", found \"" +
             text_.substr(pos_, std::min<std::size_t>(20, text_.size() - pos_)) + "\"");
    pos_ += static_cast<std::size_t>(end - start);
    return value;
}

long TokenReader::leadingInteger(const char* what)
{
    const std::string word = token(what);
    std::size_t end = 0;
    if (end < word.size() && (word[end] == '-' || word[end] == '+'))
        ++end;
    const std::size_t digitsStart = end;
    while (end < word.size() && isDigit(word[end]) && end - digitsStart < 12)
        ++end;
    if (end == digitsStart)
        fail(std::string("expected an integer for ") + what + ", found \"" + word + "\"");
    return std::strtol(word.c_str(), nullptr, 10);
}

void TokenReader::skipLine(std::size_t maxChars)
{
    for (std::size_t n = 0; n < maxChars; ++n) {
        if (pos_ >= text_.size())
            return;
        if (text_[pos_++] == '\n')
            return;
    }
}
