// The growth run: grows a prepared embryo through all phases, reporting every step to its host,
// then writes the embryo file and destroys the embryo.
#pragma once

#include "runs/GrowthSettings.h"

#include <memory>
#include <string>

class embryos;
class RunHost;

enum class RunOutcome {
    // The embryo file was written and the embryo destroyed.
    written,
    // A text error stopped the run; it was shown through the host and the embryo left as it was.
    failed,
    // The host asked to stop; no file, the embryo left as it was.
    stopped,
};

// settings.embryosFolder + "/embryo.<seed>.obj".
std::string grownEmbryoPath(const GrowthSettings& settings, int seed);

RunOutcome growthRun(GrowthSettings& settings, std::unique_ptr<embryos>& embryo, RunHost& host);
