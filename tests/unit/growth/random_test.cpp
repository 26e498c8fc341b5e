// The shared generator and the morphogen source draws.
#include "../model/TestAncestor.h"

#include "model/random.h"

#include <gtest/gtest.h>

TEST(Random, FirstValuesOfKnownSeeds)
{
    seedRandom(1);
    EXPECT_EQ(41, nextRandom());
    EXPECT_EQ(18467, nextRandom());
    for (int i = 3; i < 1000; ++i) {
        nextRandom();
    }
    EXPECT_EQ(12249, nextRandom());
    seedRandom(0);
    EXPECT_EQ(38, nextRandom());
    // The state wraps around at 32 bits.
    seedRandom(4294967295u);
    EXPECT_EQ(35, nextRandom());
    EXPECT_EQ(29739, nextRandom());
}

// The sources the three channels draw one after the other from a fresh seed, each taking three
// values (lifetime, threshold, source cell); the first channel's lifetime shrinks with a weaker
// threshold (seed 5: 15 becomes 7, seed 1: 2 becomes 1).
struct SourceDrawCase {
    uint32_t seed;
    int lifetime1, threshold1, sourceCell1;
    int lifetime2, threshold2, sourceCell2;
    int lifetime3, threshold3, sourceCell3;
};

const SourceDrawCase sourceDrawCases[] = {
    {1, 1, 23, 10, 1, 80, 4, 19, 79, 10},
    {5, 7, 44, 3, 10, 51, 2, 8, 70, 4},
    {2024, 9, 73, 1, 17, 58, 2, 11, 62, 9},
};

TEST(SourceDraws, KnownSeedsGiveKnownSources)
{
    auto e = loadIcosahedron();
    for (const SourceDrawCase& c : sourceDrawCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRandom(c.seed);
        e->drawSource1();
        e->drawSource2();
        e->drawSource3();
        EXPECT_EQ(c.lifetime1, e->lifetime1);
        EXPECT_EQ(c.threshold1, e->threshold1);
        EXPECT_EQ(c.sourceCell1, e->sourceCell1);
        EXPECT_EQ(c.lifetime2, e->lifetime2);
        EXPECT_EQ(c.threshold2, e->threshold2);
        EXPECT_EQ(c.sourceCell2, e->sourceCell2);
        EXPECT_EQ(c.lifetime3, e->lifetime3);
        EXPECT_EQ(c.threshold3, e->threshold3);
        EXPECT_EQ(c.sourceCell3, e->sourceCell3);
    }
}

TEST(SourceDraws, RangesOverManyDraws)
{
    auto e = loadIcosahedron();
    seedRandom(7);
    int longest = 0;
    for (int i = 0; i < 20000; ++i) {
        e->drawSource1();
        e->drawSource3();
        ASSERT_GE(e->lifetime1, 1);
        ASSERT_LE(e->lifetime1, 21);
        ASSERT_GE(e->threshold1, 16);
        ASSERT_LE(e->threshold1, 80);
        ASSERT_GE(e->threshold3, 61);
        ASSERT_LE(e->threshold3, 80);
        ASSERT_LT(e->sourceCell3, 12);
        longest = std::max<int>(longest, e->lifetime1);
        if (e->threshold1 == 16) {
            ASSERT_EQ(1, e->lifetime1);
        }
    }
    EXPECT_EQ(21, longest);
}
