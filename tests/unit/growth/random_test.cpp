// The shared generator and the morphogen source draws.
#include "../model/TestAncestor.h"

#include "model/random.h"

#include <gtest/gtest.h>

TEST(Random, FirstValuesOfKnownSeeds)
{
    seedRandom(1);
    EXPECT_EQ(41, nextRandom());
    EXPECT_EQ(18467, nextRandom());
    seedRandom(0);
    EXPECT_EQ(38, nextRandom());
}

TEST(SourceDraws, EachDrawTakesThreeValuesInOrder)
{
    auto e = loadIcosahedron();
    const uint32_t seed = 2024;
    seedRandom(seed);
    const int r1 = nextRandom(), r2 = nextRandom(), r3 = nextRandom();
    const int r4 = nextRandom(), r5 = nextRandom(), r6 = nextRandom();
    seedRandom(seed);
    e->drawSource1();
    e->drawSource2();
    const int lifetime = r1 % 20 + 1;
    EXPECT_EQ(r2 % 65 + 16, e->threshold1);
    EXPECT_EQ(1 + lifetime * (e->threshold1 - 15) / 65, e->lifetime1);
    EXPECT_EQ(r3 % 12, e->sourceCell1);
    EXPECT_EQ(r4 % 20 + 1, e->lifetime2);
    EXPECT_EQ(r5 % 30 + 51, e->threshold2);
    EXPECT_EQ(r6 % 12, e->sourceCell2);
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
