/*
 * Turns the first ten lines of an embryo file into an EmbryoFileHeader. All ten are collected
 * before the first is converted, so a file that is too short is reported as such even when an
 * earlier line is malformed. A bad line is refused through the reader's fail, which puts the
 * file's name before the message.
 */
#include "model/EmbryoFileHeader.h"

#include "model/TerminalText.h"
#include "model/TokenReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
constexpr int headerLines = 10;
constexpr std::size_t headerLineLimit = TokenReader::maxTokenLength;

[[noreturn]] void malformed(const TokenReader& in, int line, const std::string& text, const std::string& problem)
{
    in.fail("header line " + std::to_string(line) + " " + quotedExcerpt(text) + " " + problem);
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text after the label's first colon (an ancestor name may hold colons itself).
std::string valueAfterLabel(const TokenReader& in, int lineNumber, const std::string& line)
{
    const std::size_t colon = line.find(':');
    if (line.empty() || line[0] != '#' || colon == std::string::npos)
        malformed(in, lineNumber, line, "is not a \"# label: value\" line");
    return trimmed(line.substr(colon + 1));
}

long numberAfterLabel(const TokenReader& in, int lineNumber, const std::string& line)
{
    const std::string value = valueAfterLabel(in, lineNumber, line);
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value.c_str(), &end, 10);
    // An empty value needs its own test, because strtol then stops at the terminator just as it
    // does after a good number. The INT bounds keep the accepted range the same where long is
    // wider. "12 cycles" fails because strtol stops at the space.
    if (value.empty() || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        malformed(in, lineNumber, line, "does not end in a whole number");
    return number;
}
} // namespace

EmbryoFileHeader readEmbryoFileHeader(TokenReader& in)
{
    in.skipPrefix("\xEF\xBB\xBF");
    std::string lines[headerLines];
    for (int i = 0; i < headerLines; ++i) {
        const std::string what = "header line " + std::to_string(i + 1);
        lines[i] = in.line(headerLineLimit, what.c_str());
    }
    EmbryoFileHeader header;
    header.seed = numberAfterLabel(in, 1, lines[0]);
    for (int i = 0; i < 6; ++i)
        header.cycles[static_cast<std::size_t>(i)] = numberAfterLabel(in, i + 2, lines[i + 1]);
    header.ancestorName = valueAfterLabel(in, 8, lines[7]);
    header.cellCount = numberAfterLabel(in, 9, lines[8]);
    header.triangleCount = numberAfterLabel(in, 10, lines[9]);
    return header;
}

EmbryoFileHeader readEmbryoFileHeader(const std::string& path)
{
    TokenReader in(path);
    return readEmbryoFileHeader(in);
}
