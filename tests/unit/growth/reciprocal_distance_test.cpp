// The distance from which the repulsion tiles share one reciprocal of w among a term's
// components: every pair within the radius at that distance or more has w where the shared
// reciprocal gives the division's quotients, and ordinary pairs keep it.
#include "growth/ReciprocalDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace {
const float infinity = std::numeric_limits<float>::infinity();

std::string caseName(float radiusSquared, float kk)
{
    std::ostringstream name;
    name << std::hexfloat << "radius squared " << radiusSquared << ", kk " << kk;
    return name.str();
}

// Whether the pair with squared distance d2 shares the reciprocal and its w, as the pair loop
// rounds both, is outside [2^-100, 2^100].
bool sharesOutOfRange(float d2, float kk, double floor)
{
    const float d = static_cast<float>(std::sqrt(static_cast<double>(d2)));
    const float w = static_cast<float>(static_cast<double>(d) * d2 * kk);
    return d >= floor && !(w >= 0x1p-100f && w <= 0x1p100f);
}
} // namespace

TEST(ReciprocalDistance, PairsFromTheFloorOnHaveWInTheSharedReciprocalsRange)
{
    struct Case {
        float radiusSquared;
        float kk;
    };
    // The force steps' radii with spring constants of ordinary embryos, and constants that put
    // the floor among tiny, subnormal squared distances or w near the radius close to 2^100.
    const Case cases[] = {{2.0f, 1.0f},         {0.25f, 37.5f},     {0.0625f, 5e4f},      {2.0f, 0x1p-100f},
                          {2.0f, 1e-38f},       {2.0f, 1e-44f},     {0.0625f, 0x1p-120f}, {2.0f, 0x1p97f},
                          {0.25f, 0x1p100f}};
    for (const Case& c : cases) {
        const std::string name = caseName(c.radiusSquared, c.kk);
        const double floor = reciprocalDistanceFloor(c.radiusSquared, c.kk);
        ASSERT_TRUE(std::isfinite(floor)) << name;
        // Cautious by less than 1 %: pairs a little farther apart than the exact bound share it.
        EXPECT_LT(floor, 1.01 * std::cbrt(0x1p-100 / static_cast<double>(c.kk))) << name;
        int outOfRange = 0;
        // Every squared distance from a little below the floor's square up ...
        float d2 = static_cast<float>(floor * floor * (1.0 - 0x1p-16));
        for (int n = 0; n < 1 << 17 && d2 < c.radiusSquared; ++n, d2 = std::nextafter(d2, infinity))
            outOfRange += sharesOutOfRange(d2, c.kk, floor);
        // ... and the largest ones within the radius.
        d2 = std::nextafter(c.radiusSquared, 0.0f);
        for (int n = 0; n < 1 << 17; ++n, d2 = std::nextafter(d2, 0.0f))
            outOfRange += sharesOutOfRange(d2, c.kk, floor);
        EXPECT_EQ(0, outOfRange) << name;
    }
}

TEST(ReciprocalDistance, NoPairSharesWhereWLeavesTheRangeAtTheRadius)
{
    struct Case {
        float radiusSquared;
        float kk;
    };
    // kk zero, negative or not finite, and spring constants so large that pairs near the radius
    // have w past 2^100.
    const Case cases[] = {{2.0f, 0.0f},      {2.0f, -1.0f},     {2.0f, infinity},
                          {2.0f, std::numeric_limits<float>::quiet_NaN()},
                          {2.0f, 0x1p99f},   {0.0625f, 3e38f}};
    for (const Case& c : cases)
        EXPECT_EQ(std::numeric_limits<double>::infinity(), reciprocalDistanceFloor(c.radiusSquared, c.kk))
            << caseName(c.radiusSquared, c.kk);
}
