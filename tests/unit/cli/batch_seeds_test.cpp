// Seed lists, clock seeds and the interleaved shares of the shards of a batch.
#include "BatchSeeds.h"
#include "UsageError.h"

#include "model/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

TEST(BatchSeeds, SeedListsReadAsWritten)
{
    // The expected vectors compare order too, so a range that counts down, "4-1", must give 4, 3,
    // 2, 1. Ranges include both ends. A minus is a sign or a separator depending on its place:
    // "-3--1" runs from -3 to -1. The last range ends at the largest 32-bit int, where a loop that
    // steps past its end would overflow.
    const struct {
        const char* text;
        std::vector<int> seeds;
    } cases[] = {
        {"7", {7}},
        {"1-4", {1, 2, 3, 4}},
        {"4-1", {4, 3, 2, 1}},
        {"1,5,3", {1, 5, 3}},
        {"1-3,10,20-21", {1, 2, 3, 10, 20, 21}},
        {"-3--1", {-3, -2, -1}},
        {"-1-1", {-1, 0, 1}},
        {"2147483646-2147483647", {2147483646, 2147483647}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseSeedList(c.text), c.seeds) << c.text;
}

TEST(BatchSeeds, BadSeedListsAreUsageErrors)
{
    // A seed named twice is refused even when a range hides it: "1-5,3" holds 3 twice and "3-1,2"
    // holds 2 twice. 2147483648 is one more than a 32-bit int holds. "0-1000000" is refused
    // although both ends fit and nothing repeats.
    for (const char* text :
         {"", ",", "1,", ",1", "a", "1-", "1-b", "1..3", "1 2", "1,1", "1-5,3", "3-1,2", "2147483648", "0-1000000"})
        EXPECT_THROW(parseSeedList(text), UsageError) << text;
}

TEST(BatchSeeds, SharesCoverTheListOnceInterleaved)
{
    for (int length = 0; length <= 13; ++length) {
        std::vector<int> seeds;
        // The seeds fall by 7 from 100, so they are distinct and none equals its position; the
        // counts in seen rely on that.
        for (int k = 0; k < length; ++k)
            seeds.push_back(100 - 7 * k);
        // Up to six shards for as few as zero seeds, so empty shares are covered too.
        for (int count = 1; count <= 6; ++count) {
            std::map<int, int> seen;
            for (int index = 0; index < count; ++index) {
                const std::vector<int> share = shareOf(seeds, Shard{index, count});
                for (std::size_t j = 0; j < share.size(); ++j) {
                    ++seen[share[j]];
                    // Shard 1 of 3 must hold positions 1, 4, 7 and so on, in list order.
                    EXPECT_EQ(share[j], seeds[static_cast<std::size_t>(index) + j * static_cast<std::size_t>(count)]);
                }
            }
            // As many different seeds as the list has, each counted once below, means that none
            // was dropped or shared out twice.
            ASSERT_EQ(seen.size(), seeds.size()) << length << " seeds in " << count << " shards";
            for (const auto& s : seen)
                EXPECT_EQ(s.second, 1) << "seed " << s.first;
        }
    }
}

TEST(BatchSeeds, ShardsFromTheCommandLine)
{
    EXPECT_EQ(parseShard("0/1").count, 1);
    EXPECT_EQ(parseShard("3/4").index, 3);
    for (const char* text : {"", "1", "4/4", "-1/4", "1/0", "a/b", "1/", "/4", "1/4/5"})
        EXPECT_THROW(parseShard(text), UsageError) << text;
}

TEST(BatchSeeds, ShardsFromSlurmArrayVariables)
{
    // An array is accepted only when its ids run from 0 to count - 1. Id 2 of 1-4 would pass as an
    // index, but no task would then take share 0; 0-12:4 has four tasks with the ids 0, 4, 8 and
    // 12.
    const struct {
        const char* id;
        const char* count;
        const char* minimum;
        const char* maximum;
        int index; // -1: a usage error
        int shards;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 0, 1}, // not in an array
        {"2", nullptr, nullptr, nullptr, 0, 1},     // an array variable alone is no array
        {"0", "4", "0", "3", 0, 4},
        {"3", "4", "0", "3", 3, 4},
        {"3", "4", nullptr, nullptr, 3, 4},
        {"0", "1", "0", "0", 0, 1},
        {"4", "4", "0", "3", -1, 0},  // beyond the array
        {"3", "2", "3", "7", -1, 0},  // --array=3,7 submitted again
        {"3", "1", "3", "3", -1, 0},  // --array=3 alone
        {"4", "4", "0", "12", -1, 0}, // --array=0-12:4
        {"2", "4", "1", "4", -1, 0},  // --array=1-4
    };
    for (const auto& c : cases) {
        const std::map<std::string, const char*> env = {{"SLURM_ARRAY_TASK_ID", c.id},
                                                        {"SLURM_ARRAY_TASK_COUNT", c.count},
                                                        {"SLURM_ARRAY_TASK_MIN", c.minimum},
                                                        {"SLURM_ARRAY_TASK_MAX", c.maximum}};
        // A null value stands for an unset variable, as with the real getenv. at() throws for a
        // name outside the map, so asking for another variable fails the test.
        const auto getenv = [&](const char* name) { return env.at(name); };
        const std::string name = std::string(c.id ? c.id : "-") + " of " + (c.count ? c.count : "-");
        if (c.index < 0) {
            EXPECT_THROW(shardFromEnvironment(getenv), UsageError) << name;
            continue;
        }
        const Shard shard = shardFromEnvironment(getenv);
        EXPECT_EQ(shard.index, c.index) << name;
        EXPECT_EQ(shard.count, c.shards) << name;
    }
}

TEST(BatchSeeds, ClockSeedsAreDistinctAndStartWithRandomSeedsDraw)
{
    const std::time_t before = std::time(nullptr);
    const std::vector<int> seeds = drawClockSeeds(50);
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(seeds.size(), 50u);
    EXPECT_EQ(std::set<int>(seeds.begin(), seeds.end()).size(), 50u);
    bool matched = false;
    // The clock may tick while the seeds are drawn, so each second from before to after is tried.
    for (std::time_t t = before; t <= after; ++t) {
        seedRandom(static_cast<uint32_t>(t));
        matched = matched || nextRandom() == seeds.front();
    }
    EXPECT_TRUE(matched) << "the first seed is not the one Random Seed draws at that second";

    // 32768 distinct values with least 0 and greatest 32767 must be each number of that range
    // once. Sorting comes first because unique only finds equal neighbours.
    std::vector<int> all = drawClockSeeds(32768);
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), 32768u);
    EXPECT_EQ(all.front(), 0);
    EXPECT_EQ(all.back(), 32767);
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
}
