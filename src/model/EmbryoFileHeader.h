// The growth record in the ten header lines of an embryo file, as the file states it.
#pragma once

#include <array>
#include <string>

struct EmbryoFileHeader {
    long seed = 0;
    // Threshold, interaction, hydro PCD, hydro interaction PCD, shrinkage PCD and shrinkage
    // interaction PCD cycles.
    std::array<long, 6> cycles{};
    std::string ancestorName;
    long cellCount = 0;
    long triangleCount = 0;
};

// Reads the header lines; raises EmbryoFileError naming the file when they are missing or malformed.
EmbryoFileHeader readEmbryoFileHeader(const std::string& path);
