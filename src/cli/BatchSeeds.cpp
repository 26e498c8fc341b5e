/*
 * Turns the ways of naming seeds into one list of distinct seeds and picks out a shard's part of
 * it. Lists are parsed or drawn from the clock, and a shard comes from I/N or from Slurm's array
 * variables. shareOf then takes every N-th seed, so all shards have to be given the same list in
 * the same order.
 */
#include "BatchSeeds.h"

#include "Arguments.h"
#include "UsageError.h"

#include "model/random.h"

#include <climits>
#include <set>
#include <sstream>

namespace {
// One item of a seed list: a seed, or two seeds joined by '-'. Each seed may carry its own
// minus sign, so "-3--1" is the range from -3 to -1.
void appendItem(const std::string& item, std::vector<int>& seeds)
{
    // The search starts at 1 so that a leading minus is not taken for the joining dash. In "-3--1"
    // it finds position 2, which leaves "-3" and "-1".
    const std::size_t dash = item.find('-', 1);
    const std::string first = item.substr(0, dash);
    const long from = parseInteger(first, "--seeds", INT_MIN, INT_MAX);
    long to = from;
    if (dash != std::string::npos)
        to = parseInteger(item.substr(dash + 1), "--seeds", INT_MIN, INT_MAX);
    const long step = from <= to ? 1 : -1;
    const unsigned long length = static_cast<unsigned long>((to - from) * step) + 1;
    // Checked before anything is appended, so a huge range is refused without filling memory.
    // "3-1" has step -1 and length 3, and gives 3, 2, 1.
    if (length > maximumBatchSeeds - seeds.size())
        throw UsageError("--seeds names more than " + std::to_string(maximumBatchSeeds) + " seeds");
    for (long seed = from;; seed += step) {
        seeds.push_back(static_cast<int>(seed));
        if (seed == to)
            break;
    }
}
} // namespace

std::vector<int> parseSeedList(const std::string& text)
{
    // getline yields no empty item after a final comma, so that case is caught here; an empty item
    // in the middle, as in "1,,2", fails in parseInteger.
    if (text.empty() || text.back() == ',')
        throw UsageError("--seeds wants A-B or A,B,C, not \"" + text + "\"");
    std::vector<int> seeds;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ','))
        appendItem(item, seeds);
    std::set<int> seen;
    for (const int seed : seeds)
        if (!seen.insert(seed).second)
            throw UsageError("--seeds names seed " + std::to_string(seed) +
                             " twice; two embryos of one batch would write one file");
    return seeds;
}

std::vector<int> drawClockSeeds(int count)
{
    std::vector<int> seeds;
    std::set<int> seen;
    if (count <= 0)
        return seeds;
    int seed = randomSeedFromClock();
    // Repeats are skipped and drawing goes on until count distinct seeds are found. A count above
    // the number of different values the generator can give would never end, which is why
    // parseBatchOptions limits it.
    while (true) {
        if (seen.insert(seed).second) {
            seeds.push_back(seed);
            if (static_cast<int>(seeds.size()) == count)
                return seeds;
        }
        seed = nextRandom();
    }
}

Shard parseShard(const std::string& text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        throw UsageError("--shard wants I/N, not \"" + text + "\"");
    Shard shard;
    // The count is read first because it bounds the index: "2/8" is accepted and "8/8" is not.
    shard.count = static_cast<int>(parseInteger(text.substr(slash + 1), "--shard", 1, INT_MAX));
    shard.index = static_cast<int>(parseInteger(text.substr(0, slash), "--shard", 0, shard.count - 1));
    return shard;
}

Shard shardFromEnvironment(const std::function<const char*(const char*)>& getenv)
{
    const char* id = getenv("SLURM_ARRAY_TASK_ID");
    const char* count = getenv("SLURM_ARRAY_TASK_COUNT");
    if (!id || !count)
        return Shard();
    Shard shard;
    shard.count = static_cast<int>(parseInteger(count, "SLURM_ARRAY_TASK_COUNT", 1, INT_MAX));
    shard.index = static_cast<int>(parseInteger(id, "SLURM_ARRAY_TASK_ID", 0, INT_MAX));
    // Only an array numbered 0 to N-1 says which share of the list a task grows: a part of an
    // array submitted again (--array=3,7) would count its tasks anew and grow the wrong seeds.
    const char* minimum = getenv("SLURM_ARRAY_TASK_MIN");
    const char* maximum = getenv("SLURM_ARRAY_TASK_MAX");
    // A minimum or maximum that is not set is not held against the array. With --array=0,7 the
    // count is 2 and the maximum 7, not 1, so it is refused even for task 0.
    const bool numberedFromZero = !minimum || std::string(minimum) == "0";
    const bool contiguous = !maximum || std::string(maximum) == std::to_string(shard.count - 1);
    if (shard.index >= shard.count || !numberedFromZero || !contiguous)
        throw UsageError("the Slurm array task " + std::string(id) + " of " + count +
                         " tasks does not name a shard: submit the whole array as --array=0-" +
                         std::to_string(shard.count - 1) + ", or give --shard I/N");
    return shard;
}

std::vector<int> shareOf(const std::vector<int>& seeds, Shard shard)
{
    std::vector<int> share;
    // For seeds 10 to 16 and shard 1 of 3 this takes positions 1 and 4, seeds 11 and 14. An index
    // beyond the list gives an empty share; the count must be at least 1 or the loop would not
    // advance.
    for (std::size_t k = static_cast<std::size_t>(shard.index); k < seeds.size();
         k += static_cast<std::size_t>(shard.count))
        share.push_back(seeds[k]);
    return share;
}
