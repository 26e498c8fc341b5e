// The seed list of a batch: read from the command line or drawn from the clock, and the
// interleaved share of it that one shard of a job array grows.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A batch never grows more embryos than this in one go.
constexpr std::size_t maximumBatchSeeds = 1000000;

// "A-B" (A to B, either way round), "A,B,C" or a mix such as "1-10,20,30-32", in that order.
// Raises UsageError for anything else, for a seed given twice and for too many seeds.
std::vector<int> parseSeedList(const std::string& text);

// count distinct seeds (1 to 32768) the way the dialogs' Random Seed draws one: the generator is
// seeded with the clock's whole seconds; every further draw continues the same sequence and
// draws that repeat an earlier seed are passed over.
std::vector<int> drawClockSeeds(int count);

struct Shard {
    int index = 0;
    // 1: the whole list.
    int count = 1;
};

// "I/N" with 0 <= I < N; raises UsageError otherwise.
Shard parseShard(const std::string& text);

// The shard a task of a Slurm job array numbered 0 to N-1 grows: SLURM_ARRAY_TASK_ID of
// SLURM_ARRAY_TASK_COUNT. Outside an array the whole list. Raises UsageError for an array not
// numbered 0 to N-1 (SLURM_ARRAY_TASK_MIN, SLURM_ARRAY_TASK_MAX). getenv reads the environment.
Shard shardFromEnvironment(const std::function<const char*(const char*)>& getenv);

// The seeds at positions index, index + count, index + 2 count, ... of seeds.
std::vector<int> shareOf(const std::vector<int>& seeds, Shard shard);
