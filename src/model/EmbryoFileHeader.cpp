#include "model/EmbryoFileHeader.h"

#include "model/EmbryoFileError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {
[[noreturn]] void malformed(const std::string& path, int line, const std::string& problem)
{
    throw EmbryoFileError(EmbryoFileError::Kind::InvalidFile,
                          path + ": header line " + std::to_string(line) + " " + problem);
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The text after the label's first colon (an ancestor name may hold colons itself).
std::string valueAfterLabel(const std::string& path, int lineNumber, const std::string& line)
{
    const std::size_t colon = line.find(':');
    if (line.empty() || line[0] != '#' || colon == std::string::npos)
        malformed(path, lineNumber, "is not a \"# label: value\" line");
    return trimmed(line.substr(colon + 1));
}

long numberAfterLabel(const std::string& path, int lineNumber, const std::string& line)
{
    const std::string value = valueAfterLabel(path, lineNumber, line);
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || errno == ERANGE)
        malformed(path, lineNumber, "does not end in a whole number");
    return number;
}
} // namespace

EmbryoFileHeader readEmbryoFileHeader(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EmbryoFileError(EmbryoFileError::Kind::NotFound,
                              "cannot open " + path + ": " + std::strerror(errno));
    std::string lines[10];
    for (int i = 0; i < 10; ++i) {
        if (!std::getline(in, lines[i]))
            malformed(path, i + 1, "is missing");
    }
    EmbryoFileHeader header;
    header.seed = numberAfterLabel(path, 1, lines[0]);
    for (int i = 0; i < 6; ++i)
        header.cycles[static_cast<std::size_t>(i)] = numberAfterLabel(path, i + 2, lines[i + 1]);
    header.ancestorName = valueAfterLabel(path, 8, lines[7]);
    header.cellCount = numberAfterLabel(path, 9, lines[8]);
    header.triangleCount = numberAfterLabel(path, 10, lines[9]);
    return header;
}
