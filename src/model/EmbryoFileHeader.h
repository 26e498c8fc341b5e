// The growth record in the ten header lines of an embryo file, and the one set of rules by which
// every reader (info, display, ancestor) takes them: an optional UTF-8 byte-order mark, then ten
// comment lines "# label: value", the value after the first colon; lines 1 to 7, 9 and 10 end in
// a whole number, line 8 names the ancestor.
#pragma once

#include <array>
#include <string>

class TokenReader;

struct EmbryoFileHeader {
    long seed = 0;
    // Threshold, interaction, hydro PCD, hydro interaction PCD, shrinkage PCD and shrinkage
    // interaction PCD cycles.
    std::array<long, 6> cycles{};
    std::string ancestorName;
    long cellCount = 0;
    long triangleCount = 0;
};

// Reads the header lines from the start of the file; raises EmbryoFileError naming the file
// when they are missing or malformed. The reader then stands at the first cell record.
EmbryoFileHeader readEmbryoFileHeader(TokenReader& in);
// The header of the file at path, read by the same rules.
EmbryoFileHeader readEmbryoFileHeader(const std::string& path);
