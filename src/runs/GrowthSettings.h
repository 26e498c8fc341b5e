// The growth settings a document keeps for its next run.
#pragma once

#include "model/CycleCounts.h"

#include <string>

struct GrowthSettings {
    // 1: grow from the built-in ancestor; 0: from the embryo file in ancestorPath.
    int ancestorChoice = 1;
    // 1: the run is recorded as a movie (the movie writer is open).
    int recordMovie = 0;
    CycleCounts cycles;
    std::string ancestorPath;
    std::string defaultAncestorPath;
    // Folder of the program file; the ancestor search starts here.
    std::string baseFolder;
    // Where grown embryo files are written (normally baseFolder + "/embryos").
    std::string embryosFolder;
    int growthReady = 0;
};
