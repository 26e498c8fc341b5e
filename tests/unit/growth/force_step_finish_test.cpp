// The rest of a force step on the force threads (ForceStep::finish) against the same parts one
// after another in cell order (finishInOrder, which the reference kernel runs): every kind of
// step, on grown embryos and on clouds sized around the thread shares, with dependent cells
// (some on dependent parents, some that can never be placed), cells not taking part, and one,
// two, an odd number of and more threads than cores. Everything must agree to the bit.
#include "growth/CellFixture.h"
#include "growth/FastRepulsion.h"
#include "growth/ForceStepKinds.h"
#include "growth/ForceThreads.h"
#include "growth/GrownEmbryo.h"
#include "growth/NonFinitePositions.h"
#include "growth/RepulsionKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {
const int threadCounts[] = {1, 2, 3, 7, 16, 40};

template <class T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything a force step writes: positions, placed flags, the step's values kept in the embryo
// and the display arrays.
void expectSameStepResult(const embryos& expected, const embryos& actual, const std::string& where)
{
    ASSERT_EQ(expected.cellCount, actual.cellCount) << where;
    for (int i = 0; i < expected.cellCount; ++i) {
        const CVertexStruct& x = expected.cell(i);
        const CVertexStruct& y = actual.cell(i);
        ASSERT_TRUE(sameBytes(x.x, y.x) && sameBytes(x.y, y.y) && sameBytes(x.z, y.z))
            << where << ", cell " << i << ": (" << x.x << ", " << x.y << ", " << x.z << ") vs (" << y.x << ", " << y.y
            << ", " << y.z << ")";
        ASSERT_EQ(x.placed, y.placed) << where << ", cell " << i;
    }
    EXPECT_TRUE(sameBytes(expected.springConstant, actual.springConstant)) << where;
    EXPECT_TRUE(sameBytes(expected.edgeStiffness, actual.edgeStiffness)) << where;
    EXPECT_TRUE(sameBytes(expected.meanPeak, actual.meanPeak)) << where;
    EXPECT_EQ(expected.triangleCount, actual.triangleCount) << where;
    EXPECT_TRUE(expected.points == actual.points) << where;
    EXPECT_TRUE(expected.diffuseColors == actual.diffuseColors) << where;
    EXPECT_TRUE(expected.coordIndex == actual.coordIndex) << where;
}

// Peaks that make some cells active in either hydro mode and stiffen some springs.
void spreadPeaks(embryos& e, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> peak(0.0f, 120.0f);
    for (int i = 0; i < e.cellCount; ++i) {
        CVertexStruct& c = e.cell(i);
        c.peak1 = peak(random);
        c.peak2 = peak(random) * 0.3f;
        c.peak3 = peak(random) * 0.5f;
    }
    e.threshold1 = e.threshold2 = e.threshold3 = 100;
}

// `cells` cells in a cube where many pairs repel, each linked to a few others, with normals; a
// share of them dependent on two ordinary cells, some on a dependent parent (placed in a later
// pass), and two that depend on each other and can never be placed.
std::unique_ptr<embryos> cloudEmbryo(int cells, unsigned seed)
{
    auto e = handMadeEmbryo(cells, 80);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    std::uniform_int_distribution<int> anyCell(0, cells - 1);
    for (int i = 0; i < cells; ++i) {
        placeCell(*e, i, coordinate(random), coordinate(random), coordinate(random));
        CVector n(coordinate(random), coordinate(random), coordinate(random) + 0.1);
        n.normalize();
        e->cell(i).normal = n;
    }
    for (int i = 0; i < cells; ++i) {
        for (int k = 0; k < 2; ++k) {
            const int j = anyCell(random);
            if (j != i)
                link(*e, static_cast<short>(i), static_cast<short>(j));
        }
    }
    // Dependents on ordinary cells among the even cells, then dependents on those among the odd.
    const auto ordinary = [&](int i) { return !e->cell(i).isDependent(); };
    for (int i = 0; i + 2 < cells; i += 7) {
        CVertexStruct& c = e->cell(i);
        int a = anyCell(random), b = anyCell(random);
        if (a == i || b == i || a == b || !ordinary(a) || !ordinary(b))
            continue;
        c.parent1 = static_cast<short>(a);
        c.parent2 = static_cast<short>(b);
    }
    for (int i = 3; i < cells; i += 11) {
        const int a = i - 3;
        const int b = anyCell(random);
        if (!e->cell(a).isDependent() || e->cell(i).isDependent() || b == i || b == a)
            continue;
        e->cell(i).parent1 = static_cast<short>(b);
        e->cell(i).parent2 = static_cast<short>(a);
    }
    if (cells >= 4 && !e->cell(cells - 1).isDependent() && !e->cell(cells - 2).isDependent()) {
        e->cell(cells - 1).parent1 = static_cast<short>(cells - 2);
        e->cell(cells - 1).parent2 = 0;
        e->cell(cells - 2).parent1 = static_cast<short>(cells - 1);
        e->cell(cells - 2).parent2 = 0;
    }
    spreadPeaks(*e, seed + 1);
    e->cycleCount = 2;
    return e;
}

// Runs the step kind three times on `literal` with the reference kernel (the literal step) and
// on `fast` with the fast kernel, comparing after each step.
void expectSameSteps(embryos& literal, embryos& fast, const ForceStepKind& kind, const std::string& what)
{
    for (int s = 0; s < 3; ++s) {
        setRepulsionKernel(referenceRepulsion);
        kind.step(literal);
        setRepulsionKernel(fastRepulsion);
        kind.step(fast);
        expectSameStepResult(literal, fast, what + ", " + kind.name + ", step " + std::to_string(s));
    }
}

void restoreDefaults()
{
    setRepulsionKernel(defaultRepulsionKernel());
    ForceThreads::setCount(0);
}
} // namespace

TEST(ForceStepFinish, MatchesTheLiteralStepOnGrownEmbryos)
{
    struct Case {
        int divisions;
        int growthCycles;
        unsigned cycleCount;
    };
    // A few hundred cells (one share) to some thousands (every thread busy); the late cycle
    // count takes the smaller repulsion radius.
    const Case cases[] = {{1, 3, 10}, {2, 4, 10}, {3, 3, 10}, {3, 3, 600}};
    for (const Case& c : cases) {
        auto literal = grownEmbryo(c.divisions, c.growthCycles, 5);
        auto fast = grownEmbryo(c.divisions, c.growthCycles, 5);
        for (embryos* e : {literal.get(), fast.get()}) {
            e->recomputeNormals();
            spreadPeaks(*e, 9);
            e->cycleCount = c.cycleCount;
        }
        const std::vector<CVertexStruct> start(literal->cells.get(), literal->cells.get() + literal->cellCount);
        int dependents = 0;
        for (const CVertexStruct& cell : start)
            dependents += cell.isDependent() ? 1 : 0;
        ASSERT_GT(dependents, 0);
        for (const ForceStepKind& kind : forceStepKinds) {
            for (int threads : {1, 3, 16}) {
                ForceThreads::setCount(threads);
                std::copy(start.begin(), start.end(), literal->cells.get());
                std::copy(start.begin(), start.end(), fast->cells.get());
                expectSameSteps(*literal, *fast, kind,
                                std::to_string(literal->cellCount) + "-cell embryo with " + std::to_string(dependents) +
                                    " dependents, " + std::to_string(threads) + " threads");
            }
        }
    }
    restoreDefaults();
}

TEST(ForceStepFinish, MatchesTheLiteralStepAroundTheShareSizes)
{
    // One cell, a few, and sizes on and around the cells a thread takes on (128) and the unit of
    // a share (16), where the last share is short or empty.
    const int sizes[] = {1, 2, 5, 15, 17, 127, 128, 129, 255, 257, 383, 385, 1000};
    unsigned seed = 1;
    for (int cells : sizes) {
        for (const ForceStepKind& kind : forceStepKinds) {
            for (int threads : threadCounts) {
                ForceThreads::setCount(threads);
                auto literal = cloudEmbryo(cells, seed);
                auto fast = cloudEmbryo(cells, seed);
                expectSameSteps(*literal, *fast, kind,
                                std::to_string(cells) + " cells, " + std::to_string(threads) + " threads");
            }
        }
        ++seed;
    }
    restoreDefaults();
}

TEST(ForceStepFinish, ANonFiniteMoveFailsAsTheLiteralStepDoes)
{
    // Two cells at one place make every move undefined; an infinite normal makes one cell's
    // force and the mean infinite. Either way the error and the positions left must be the literal step's.
    struct Case {
        const char* name;
        std::function<void(embryos&)> arrange;
    };
    const Case cases[] = {
        {"cells at one place", [](embryos& e) { placeCell(e, 300, e.cell(201).x, e.cell(201).y, e.cell(201).z); }},
        {"an infinite normal",
         [](embryos& e) {
             for (int i = 0; i < e.cellCount; ++i)
                 e.cell(i).peak1 = 100.0f;
             e.cell(250).normal = CVector(std::numeric_limits<double>::infinity(), 0.0, 0.0);
         }},
    };
    for (const Case& c : cases) {
        int failures = 0;
        for (const ForceStepKind& kind : forceStepKinds) {
            for (int threads : {1, 4, 16}) {
                ForceThreads::setCount(threads);
                auto literal = cloudEmbryo(700, 3);
                auto fast = cloudEmbryo(700, 3);
                c.arrange(*literal);
                c.arrange(*fast);
                std::string messages[2];
                embryos* both[2] = {literal.get(), fast.get()};
                for (int k = 0; k < 2; ++k) {
                    setRepulsionKernel(k == 0 ? referenceRepulsion : fastRepulsion);
                    try {
                        kind.step(*both[k]);
                    } catch (const NonFinitePositions& error) {
                        messages[k] = error.what();
                    }
                }
                const std::string where =
                    std::string(c.name) + ", " + kind.name + ", " + std::to_string(threads) + " threads";
                EXPECT_EQ(messages[0], messages[1]) << where;
                expectSameStepResult(*literal, *fast, where);
                failures += messages[0].empty() ? 0 : 1;
            }
        }
        EXPECT_GT(failures, 0) << c.name;
    }
    restoreDefaults();
}
