// Threshold and interaction growth: which triangles they divide, and the lifetimes they count.
#include "model/TestAncestor.h"
#include "model/TextError.h"
#include "support/MeshInvariants.h"
#include "support/TriangleSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {
using Channel = float CVertexStruct::*;
using GrowthStep = void (embryos::*)();

// Pointers to member functions let one loop put both growth rules through the same expectations.
struct Step {
    const char* name;
    GrowthStep grow;
};
const Step bothSteps[] = {{"threshold", &embryos::thresholdGrowth}, {"interaction", &embryos::interactionGrowth}};

// The channel is a pointer to member, so one helper can fill whichever channel a test needs.
// Neighbouring triangles share these corners, so their means rise too.
void setCorners(embryos& e, const triangle& t, Channel channel, const std::array<float, 3>& values)
{
    e.cell(t.vertex1).*channel = values[0];
    e.cell(t.vertex2).*channel = values[1];
    e.cell(t.vertex3).*channel = values[2];
}

// The icosahedron with every triangle marked by both growth rules.
std::unique_ptr<embryos> markedEverywhere()
{
    auto e = loadIcosahedron();
    // With 255 at every corner each mean is 255, well over the threshold of 16 set below, and the
    // product of the two means is 65025, well over 50.
    for (int i = 0; i < 12; ++i)
        e->cell(i).channel1 = e->cell(i).channel2 = 255;
    e->threshold1 = 16;
    return e;
}

// Dividing one triangle puts a new cell on each of its three edges and replaces it with four
// triangles: 12 + 3 = 15 cells and 20 - 1 + 4 = 23 triangles. Only totals are compared, so callers
// must mark the first triangle alone.
bool firstTriangleDivided(const embryos& e)
{
    return e.triangles.size() == 23u && e.cellCount == 15;
}
} // namespace

TEST(GrowthRules, LifetimesCountDownWhenNothingIsDivided)
{
    for (const Step& step : bothSteps) {
        SCOPED_TRACE(step.name);
        auto e = loadIcosahedron();
        (e.get()->*step.grow)();
        EXPECT_EQ(20u, e->triangles.size());
        EXPECT_EQ(-1, e->lifetime1);
        EXPECT_EQ(-1, e->lifetime2);
        EXPECT_EQ(-1, e->lifetime3);
        // With an empty list the step must still count down and refresh triangleCount to 0.
        // Lifetimes are not clamped at zero: -1 becomes -2, while 5 becomes 4.
        e->triangles.clear();
        e->lifetime2 = 5;
        (e.get()->*step.grow)();
        EXPECT_EQ(-2, e->lifetime1);
        EXPECT_EQ(4, e->lifetime2);
        EXPECT_EQ(-2, e->lifetime3);
        EXPECT_EQ(0, e->triangleCount);
    }
}

TEST(GrowthRules, ThresholdMarksWhenARoundedMeanReachesItsThreshold)
{
    // One corner a single float step below 40 leaves the exact mean a third of a step short, which
    // rounds to 40. With all three corners lowered, the mean stays a full step short.
    const float justBelow40 = std::nextafter(40.0f, 0.0f);
    const struct {
        const char* name;
        Channel channel;
        std::array<float, 3> values;
        bool divided;
    } cases[] = {
        {"mean equal to the threshold", &CVertexStruct::channel1, {40, 40, 40}, true},
        {"mean rounds up to the threshold", &CVertexStruct::channel1, {justBelow40, 40, 40}, true},
        {"mean below the threshold", &CVertexStruct::channel1, {justBelow40, justBelow40, justBelow40}, false},
        {"channel 2 alone", &CVertexStruct::channel2, {40, 40, 40}, true},
        {"channel 3 alone", &CVertexStruct::channel3, {40, 40, 40}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = loadIcosahedron();
        setCorners(*e, e->triangles.front(), c.channel, c.values);
        // Bound by reference, so the assignment below changes the embryo's own threshold for the
        // channel under test.
        int& threshold = c.channel == &CVertexStruct::channel1   ? e->threshold1
                         : c.channel == &CVertexStruct::channel2 ? e->threshold2
                                                                 : e->threshold3;
        threshold = 40;
        e->thresholdGrowth();
        EXPECT_EQ(c.divided, firstTriangleDivided(*e));
    }
}

TEST(GrowthRules, InteractionMarksWhenTheProductOfMeansExceeds50)
{
    const struct {
        float mean1, mean2;
        // The comparison is strict: 10 x 5 = 50 does not divide, 10 x 5.01 = 50.1 does. A zero
        // mean cancels even a partner of 200.
        bool divided;
    } cases[] = {{10, 5, false}, {10, 5.01f, true}, {200, 0, false}, {0, 200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mean1 << " x " << c.mean2);
        auto e = loadIcosahedron();
        const triangle& t = e->triangles.front();
        setCorners(*e, t, &CVertexStruct::channel1, {c.mean1, c.mean1, c.mean1});
        setCorners(*e, t, &CVertexStruct::channel2, {c.mean2, c.mean2, c.mean2});
        // A full channel 3 and zero thresholds must make no difference: the rows expecting no
        // division would fail if either counted here.
        setCorners(*e, t, &CVertexStruct::channel3, {255, 255, 255});
        e->threshold1 = e->threshold2 = e->threshold3 = 0;
        e->interactionGrowth();
        EXPECT_EQ(c.divided, firstTriangleDivided(*e));
    }
}

TEST(GrowthRules, TrianglesMadeInAStepAreNotDividedAgain)
{
    for (const Step& step : bothSteps) {
        SCOPED_TRACE(step.name);
        auto e = markedEverywhere();
        (e.get()->*step.grow)();
        // The icosahedron's 30 edges each gain one cell shared by both sides, 12 + 30 = 42, and 20
        // triangles become 80. Dividing the new ones again would exceed this. The index list takes
        // four entries per triangle, hence 320.
        EXPECT_EQ(42, e->cellCount);
        EXPECT_EQ(80, e->triangleCount);
        EXPECT_EQ(320u, e->coordIndex.size());
        EXPECT_EQ("", checkMesh(*e));
    }
}

TEST(GrowthRules, NeighboursDividedInOneStepShareTheirEdgeCell)
{
    auto e = loadIcosahedron();
    const triangle first = e->triangles.front();
    // Neighbours run along their common edge in opposite directions, so asking for the reversed
    // edge finds the triangle across it, not the first one again.
    const triangle across = *triangleWithEdge(*e, first.vertex2, first.vertex1);
    setCorners(*e, first, &CVertexStruct::channel1, {90, 90, 90});
    setCorners(*e, across, &CVertexStruct::channel1, {90, 90, 90});
    e->threshold1 = 90;
    e->thresholdGrowth();
    // Two separate divisions would add six cells; the common edge needs just one, so 12 + 5 = 17.
    // Each division adds three triangles, giving 26.
    EXPECT_EQ(17, e->cellCount);
    EXPECT_EQ(26u, e->triangles.size());
    EXPECT_FALSE(e->cell(12).isDependent());
    EXPECT_EQ("", checkMesh(*e));
}

TEST(GrowthRules, FailedDivisionEndsTheStep)
{
    for (const Step& step : bothSteps) {
        SCOPED_TRACE(step.name);
        auto e = markedEverywhere();
        // A triangle using cell 0 twice cannot be divided. Appended last, it is reached after the
        // 20 good ones have become 80, so 81 remain.
        e->triangles.emplace_back(0, 0, 1);
        EXPECT_THROW((e.get()->*step.grow)(), TextError);
        // The triangles before the bad one stay divided; nothing else happens.
        EXPECT_EQ(81u, e->triangles.size());
        // Countdown and recount follow the divisions, so the exception leaves the lifetimes at 0
        // and triangleCount at its loaded 20, although the list has grown.
        EXPECT_EQ(0, e->lifetime1);
        EXPECT_EQ(20, e->triangleCount);
    }
}
