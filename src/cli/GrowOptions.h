// The options of `kelmora-cli grow`.
#pragma once

#include <array>
#include <string>
#include <vector>

struct GrowOptions {
    bool randomSeed = true;
    int seed = 0;
    // Threshold, interaction, hydro PCD, hydro interaction PCD, shrinkage PCD and shrinkage
    // interaction PCD cycles.
    std::array<int, 6> cycles{12, 6, 3, 3, 4, 4};
    // Empty: the built-in ancestor found below the program's folder.
    std::string ancestor;
    // Empty: the program's embryos/ and movies/ folders.
    std::string outDir;
    std::string tracePath;
    // 0: all cores.
    int threads = 0;
    // The literal repulsion kernel instead of the fast one.
    bool referenceKernel = false;
    // Print the time spent per kind of operation at the end.
    bool profile = false;
    bool quiet = false;
    bool movie = false;
    std::string codec = "mjpeg";
    // -1: the codec's default quality.
    int quality = -1;
    // 0 x 0: the default frame size.
    int frameWidth = 0;
    int frameHeight = 0;
    // Threads rendering movie frames; -1: automatic; 0: on the growth's thread.
    int movieThreads = -1;
};

extern const char* const growUsage;

// Raises UsageError for anything it cannot take; returns false when --help was asked for.
bool parseGrowOptions(const std::vector<std::string>& args, GrowOptions& options);
