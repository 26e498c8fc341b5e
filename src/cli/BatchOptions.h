// The options of `kelmora-cli batch`: its own, and grow's, which every embryo of the batch gets.
#pragma once

#include "BatchSeeds.h"
#include "GrowOptions.h"

#include <functional>
#include <string>
#include <vector>

struct BatchOptions {
    // From --seeds; empty with --count, or with --resume alone (the summary's seeds then).
    std::vector<int> seeds;
    // --count N: N seeds drawn from the clock; 0 when not given.
    int count = 0;
    // Embryos grown at once; 0: the default for the cores this process may use.
    int jobs = 0;
    Shard shard;
    bool resume = false;
    // Grow's options as given, passed on to every embryo's grow, and what they say.
    std::vector<std::string> growArgs;
    GrowOptions grow;
    bool threadsGiven = false;
};

extern const char* const batchUsage;

// Raises UsageError for anything it cannot take; returns false when --help was asked for.
// The shard defaults from the Slurm array variables read through getenv.
bool parseBatchOptions(const std::vector<std::string>& args, BatchOptions& options,
                       const std::function<const char*(const char*)>& getenv);
