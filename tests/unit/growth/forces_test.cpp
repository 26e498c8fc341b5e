// The force steps: the shared skeleton (radius, spring constant, minDist, mean force, dependent
// placement) and what relaxation, hydro and contracting forces each add to it.
#include "growth/CellFixture.h"
#include "growth/ForceStep.h"
#include "growth/NonFinitePositions.h"
#include "model/TestAncestor.h"
#include "model/TextError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {
// Flattens the embryo to x, y, z for each cell in cell order, so that one == compares every
// coordinate exactly, with no tolerance. A NaN would make the comparison fail even against itself.
std::vector<float> positions(const embryos& e)
{
    std::vector<float> p;
    for (int i = 0; i < e.cellCount; ++i) {
        p.push_back(e.cell(i).x);
        p.push_back(e.cell(i).y);
        p.push_back(e.cell(i).z);
    }
    return p;
}

// The float coordinates are widened to double by the subtraction, so the result carries no
// rounding beyond that of the stored position. Callers pass a cell's starting place to get the
// length of its move.
double distance(const CVertexStruct& c, double x, double y, double z)
{
    return std::sqrt((c.x - x) * (c.x - x) + (c.y - y) * (c.y - y) + (c.z - z) * (c.z - z));
}

void setPeaks(CVertexStruct& c, float p1, float p2, float p3)
{
    c.peak1 = p1;
    c.peak2 = p2;
    c.peak3 = p3;
}
} // namespace

// The cases bracket both limits. Cycle 499 keeps 2.0 even with 5000 triangles, so the triangle
// count matters only from cycle 500 on, where 999 triangles give 0.25 and 1000 give 0.0625. No
// cells are needed, as the radius can be read once the step is constructed.
TEST(ForceStep, RadiusFollowsCycleCountThenTriangleCount)
{
    struct Case {
        unsigned cycleCount;
        int triangles;
        float radiusSquared;
    };
    const Case cases[] = {
        {0, 20, 2.0f}, {499, 5000, 2.0f}, {500, 999, 0.25f}, {500, 1000, 0.0625f}, {1200, 20, 0.25f},
    };
    for (const Case& c : cases) {
        auto e = handMadeEmbryo(0, c.triangles);
        e->cycleCount = c.cycleCount;
        EXPECT_EQ(ForceStep(*e).radiusSquared(), c.radiusSquared)
            << "cycleCount " << c.cycleCount << ", " << c.triangles << " triangles";
    }
}

// The expected values fit (triangles / 20)^0.75: 20 triangles give 1, 80 give 4^0.75 = 2.828427,
// and none give 0.
TEST(ForceStep, SpringConstantIsStoredByEveryStep)
{
    struct Case {
        int triangles;
        float k;
    };
    const Case cases[] = {{20, 1.0f}, {80, 2.828427f}, {0, 0.0f}};
    const std::function<void(embryos&)> steps[] = {
        [](embryos& e) { e.relaxForces(); },
        [](embryos& e) { e.hydroForces(0); },
        [](embryos& e) { contractForce(e, 1, 1.0f); },
    };
    for (const Case& c : cases) {
        for (const auto& step : steps) {
            auto e = handMadeEmbryo(2, c.triangles);
            placeCell(*e, 1, 5.0f, 0.0f, 0.0f);
            // No case expects a negative constant, so a step that left the field alone would fail,
            // also in the case that expects 0.
            e->springConstant = -1.0f;
            step(*e);
            EXPECT_EQ(e->springConstant, c.k) << c.triangles << " triangles";
        }
    }
}

// The case 255, 255, 10 shows the rule: neither of the first two peaks is strictly above both
// others, so the third is taken although it is the smallest. In the other ties, such as 7, 1, 7,
// the third peak equals the maximum and the result looks ordinary.
TEST(ForceStep, LargestPeakTakesPeakThreeUnlessOneIsStrictlyLargest)
{
    struct Case {
        float p1, p2, p3, largest;
    };
    const Case cases[] = {
        {255, 255, 10, 10}, {40, 0, 0, 40}, {0, 60, 0, 60}, {1, 2, 3, 3}, {5, 5, 5, 5}, {7, 1, 7, 7},
    };
    for (const Case& c : cases) {
        CVertexStruct cell;
        setPeaks(cell, c.p1, c.p2, c.p3);
        EXPECT_EQ(largestPeak(cell), c.largest) << c.p1 << ", " << c.p2 << ", " << c.p3;
    }
}

TEST(RelaxForces, FarCellsMoveByMinDistTimesTheirShareOfTheMeanForce)
{
    // 0 and 1 are springs apart at distance 10, far outside the repulsion radius, so minDist
    // stays 32000. Cell 2 has no force but counts in the mean; cell 0's split-edge entry (1, 2)
    // does not bend its spring towards 2.
    auto e = handMadeEmbryo(3);
    placeCell(*e, 1, 10.0f, 0.0f, 0.0f);
    placeCell(*e, 2, 0.0f, 10.0f, 0.0f);
    link(*e, 0, 1);
    e->cell(0).spouses = {1};
    e->cell(0).midpoints = {2};

    e->relaxForces();
    // Cells 0 and 1 each feel a spring force of 10 (length 10, spring constant 1) and cell 2 none,
    // so the mean is 20 / 3. It is rounded to float before the division below, because the exact
    // comparison depends on the same rounding.
    const float avg = static_cast<float>(20.0 / 3.0);
    // The move is minDist × 0.1 × force / mean = 32000 × 0.1 × 10 / 6.667 = 4800, so cell 0 lands
    // near x = 4800 and cell 1, pulled the other way, near -4790.
    EXPECT_EQ(e->cell(0).x, static_cast<float>(32000.0 * 10.0 * 0.1 / avg));
    EXPECT_EQ(e->cell(0).y, 0.0f);
    EXPECT_EQ(e->cell(1).x, static_cast<float>(10.0 - 32000.0 * 10.0 * 0.1 / avg));
    EXPECT_EQ(e->cell(2).y, 10.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(e->cell(i).placed, 1);
}

TEST(RelaxForces, DependentCellsEndOnTheMidpointOfTheirMovedParents)
{
    // Cell 3 sits on the edge 0-1 and cell 2 on the edge 0-3: cell 2 can only be placed in a
    // later pass than cell 3. Both start off their edges.
    auto e = handMadeEmbryo(4);
    placeCell(*e, 1, 10.0f, 0.0f, 0.0f);
    placeCell(*e, 2, 4.0f, 7.0f, 1.0f);
    placeCell(*e, 3, 6.0f, -5.0f, 2.0f);
    link(*e, 0, 1);
    e->cell(3).parent1 = 0;
    e->cell(3).parent2 = 1;
    // Cell 2 comes before its parent 3 in cell order, so a single pass in that order would meet it
    // while cell 3 is still unplaced.
    e->cell(2).parent1 = 0;
    e->cell(2).parent2 = 3;

    e->relaxForces();
    const CVertexStruct& a = e->cell(0);
    const CVertexStruct& b = e->cell(1);
    const CVertexStruct& d = e->cell(3);
    // Without this check the midpoint tests could pass on parents that never left their starting
    // places.
    EXPECT_NE(a.x, 0.0f) << "the parents moved";
    // The sum is taken in double and rounded to float once. Adding in float could round
    // differently and break the exact comparison.
    EXPECT_EQ(d.x, static_cast<float>((static_cast<double>(a.x) + b.x) * 0.5));
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_EQ(d.z, 0.0f);
    EXPECT_EQ(e->cell(2).x, static_cast<float>((static_cast<double>(a.x) + d.x) * 0.5));
    EXPECT_EQ(e->cell(2).placed, 1);
}

// The cells are 10 apart and not linked, so every force and the mean are zero. Dividing by that
// mean would give NaN, which the exact comparison of positions would not let through.
TEST(RelaxForces, NoForceMovesNothing)
{
    auto e = handMadeEmbryo(2);
    placeCell(*e, 0, 1.0f, 2.0f, 3.0f);
    placeCell(*e, 1, 11.0f, 2.0f, 3.0f);
    const std::vector<float> before = positions(*e);
    e->relaxForces();
    EXPECT_EQ(positions(*e), before);
}

TEST(RelaxForces, RepulsionSparesDependentsOnTheCellsOwnEdges)
{
    // Cells 0 and 1 are 0.5 apart; 1 sits on an edge of 0 and so does not push 0, while 0 still
    // pushes 1. Cell 2 pulls 0 along y, so 0 ends with no x movement.
    auto e = handMadeEmbryo(4);
    placeCell(*e, 1, 0.5f, 0.0f, 0.0f);
    placeCell(*e, 2, 0.0f, 10.0f, 0.0f);
    placeCell(*e, 3, 0.0f, -10.0f, 0.0f);
    // Only cell 0 lists the link, so the spring acts on cell 0 alone and cell 2 does not feel it.
    e->cell(0).neighbors = {2};
    e->cell(1).parent1 = 0;
    e->cell(1).parent2 = 3;
    e->relaxForces();
    // A push from cell 1, which lies at x = 0.5, would have driven cell 0 to a negative x. The
    // exact zero shows that no such push was added, and the y check below shows that the cell did
    // move.
    EXPECT_EQ(e->cell(0).x, 0.0f);
    EXPECT_GT(e->cell(0).y, 0.0f);
}

// The modes tried lie just outside the valid 0 and 1. Comparing positions after the error shows
// that the mode is rejected before any cell has been changed.
TEST(ForceModes, UnknownModeRaisesBeforeAnythingMoves)
{
    struct Case {
        const char* name;
        std::function<void(embryos&)> step;
        const char* message;
    };
    const Case cases[] = {
        {"hydro 2", [](embryos& e) { e.hydroForces(2); }, "Unrecognized argument in function hydroForces."},
        {"hydro -1", [](embryos& e) { e.hydroForces(-1); }, "Unrecognized argument in function hydroForces."},
        {"contract 2", [](embryos& e) { contractForce(e, 2, 1.0f); }, "Unknown parameter in contractForce."},
    };
    for (const Case& c : cases) {
        auto e = loadIcosahedron();
        for (int i = 0; i < e->cellCount; ++i)
            setPeaks(e->cell(i), 100.0f, 100.0f, 100.0f);
        const std::vector<float> before = positions(*e);
        try {
            c.step(*e);
            ADD_FAILURE() << c.name << " raised nothing";
        } catch (const TextError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.name;
        }
        EXPECT_EQ(positions(*e), before) << c.name;
    }
}

// Each case starts from the same four cells and breaks one thing through arrange. When a step
// raises, the positions must be exactly those from before it, so finiteness has to be checked
// before the first cell is written.
TEST(ForceSteps, AMoveToANonFinitePlaceRaisesBeforeAnyCellMoves)
{
    struct Case {
        const char* name;
        std::function<void(embryos&)> step;
        std::function<void(embryos&)> arrange;
        // Empty: the step goes through.
        std::string message;
    };
    const auto relax = [](embryos& e) { e.relaxForces(); };
    const auto hydro = [](embryos& e) { e.hydroForces(0); };
    const auto atOnePlace = [](embryos& e) {
        placeCell(e, 1, 2.0f, 0.0f, 0.0f);
        placeCell(e, 3, 2.0f, 0.0f, 0.0f);
    };
    const std::string coincide = "The cell positions are no longer finite after a force step: cells 1 and 3 coincide.";
    const Case cases[] = {
        {"relaxation", relax, atOnePlace, coincide},
        {"hydro", hydro, atOnePlace, coincide},
        {"contracting", [](embryos& e) { contractForce(e, 0, 1.0f); }, atOnePlace, coincide},
        {"interaction contracting", [](embryos& e) { contractForce(e, 1, 1.0f); }, atOnePlace, coincide},
        // Distinct places, but too close for single precision: the push still divides by zero.
        {"closer than single precision resolves", relax,
         [](embryos& e) {
             placeCell(e, 1, 0.0f, 0.0f, 0.0f);
             // The two x values differ, yet the error is expected to report the cells as
             // coinciding.
             placeCell(e, 3, 1e-22f, 0.0f, 0.0f);
         },
         coincide},
        {"coinciding cells that feel no force", hydro,
         [&](embryos& e) {
             atOnePlace(e);
             setPeaks(e.cell(1), 0.0f, 0.0f, 0.0f);
             setPeaks(e.cell(3), 0.0f, 0.0f, 0.0f);
             // Under the zero thresholds set for all cases, even peaks of 0 count as active in
             // mode 0. Raising the thresholds to 100 puts the limit at 50, so cells 1 and 3 drop
             // out while 0 and 2, with peaks of 100, still take part.
             e.threshold1 = e.threshold2 = e.threshold3 = 100;
         },
         ""},
        {"an undefined push, no cells at one place", hydro,
         [](embryos& e) { e.cell(0).normal = CVector(std::numeric_limits<double>::infinity(), 0.0, 0.0); },
         "The cell positions are no longer finite after a force step."},
    };
    for (const Case& c : cases) {
        auto e = handMadeEmbryo(4);
        // The four places are at least 14 apart, well outside the repulsion radius, so the
        // starting layout itself causes no repulsion.
        placeCell(*e, 0, 10.0f, 0.0f, 0.0f);
        placeCell(*e, 1, 0.0f, 10.0f, 0.0f);
        placeCell(*e, 2, 0.0f, 0.0f, 10.0f);
        placeCell(*e, 3, -10.0f, 0.0f, 0.0f);
        link(*e, 0, 2);
        e->threshold1 = e->threshold2 = e->threshold3 = 0;
        for (int i = 0; i < 4; ++i)
            setPeaks(e->cell(i), 100.0f, 100.0f, 100.0f);
        c.arrange(*e);
        const std::vector<float> before = positions(*e);
        std::string message;
        try {
            c.step(*e);
        } catch (const NonFinitePositions& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.message) << c.name;
        // A step that goes through may move cells, so unchanged positions are required only where
        // an error is expected. Finite positions are required in either case.
        if (!c.message.empty()) {
            EXPECT_EQ(positions(*e), before) << c.name;
        }
        for (float p : positions(*e))
            EXPECT_TRUE(std::isfinite(p)) << c.name;
    }
}

TEST(HydroForces, ActivityFollowsThePeaksOfTheMode)
{
    // A lone active cell moves 0.1 × minDist = 3200 against its normal, whatever its push.
    struct Case {
        int mode;
        float p1, p2, p3;
        bool active;
    };
    const Case cases[] = {
        {0, 35.0f, 0.0f, 0.0f, true},     {0, 34.9f, 29.4f, 36.9f, false}, {0, 0.0f, 29.5f, 0.0f, true},
        {0, 0.0f, 0.0f, 37.0f, true},     {1, 10.0f, 5.0f, 0.0f, true},    {1, 9.9f, 5.0f, 255.0f, false},
        {0, 255.0f, 255.0f, 10.0f, true},
    };
    for (const Case& c : cases) {
        auto e = handMadeEmbryo(1);
        e->threshold1 = 70;
        e->threshold2 = 59;
        e->threshold3 = 74;
        e->cell(0).normal = CVector(0.0, 0.0, 1.0);
        setPeaks(e->cell(0), c.p1, c.p2, c.p3);
        e->hydroForces(c.mode);
        // A lone cell's force is also the mean force, so their ratio is 1 and the size of the push
        // cancels out.
        EXPECT_EQ(e->cell(0).z, c.active ? -3200.0f : 0.0f)
            << "mode " << c.mode << ", peaks " << c.p1 << " " << c.p2 << " " << c.p3;
    }
}

TEST(HydroForces, PushGrowsWithThePeaks)
{
    // Cell 0 (peaks 10 and 5, mode 1) feels only its push along -z; cell 1 (same peaks, no
    // normal) only its spring of length 3 towards the inactive cell 2. Both moves share one
    // scale, so their ratio gives the push.
    auto e = handMadeEmbryo(3);
    placeCell(*e, 0, 100.0f, 100.0f, 0.0f);
    placeCell(*e, 2, 3.0f, 0.0f, 0.0f);
    e->cell(0).normal = CVector(0.0, 0.0, 1.0);
    setPeaks(e->cell(0), 10.0f, 5.0f, 0.0f);
    setPeaks(e->cell(1), 10.0f, 5.0f, 0.0f);
    e->cell(1).neighbors = {2};

    e->hydroForces(1);
    // With a common scale s, cell 0 moves to z = -push × s and cell 1 from x = 0 to 3 × s, so 3 ×
    // -z / x leaves the push.
    const double push = 3.0 * -e->cell(0).z / e->cell(1).x;
    // The value fits 5 × sqrt(10 × 5) / 255, the geometric mean of the first two peaks scaled by 5
    // / 255.
    EXPECT_NEAR(push, 0.138648, 1e-6);
    EXPECT_EQ(e->cell(2).x, 3.0f) << "inactive cells stay";

    // Mode 0 pushes with the largest peak, with the tie rule: peaks 255, 255, 10 push with 10.
    auto m = handMadeEmbryo(3);
    placeCell(*m, 0, 100.0f, 100.0f, 0.0f);
    placeCell(*m, 2, 3.0f, 0.0f, 0.0f);
    // Zero thresholds let cell 1 take part although this test gives it no peaks. Without its
    // spring move there would be no scale to divide by.
    m->threshold1 = m->threshold2 = m->threshold3 = 0;
    m->cell(0).normal = CVector(0.0, 0.0, 1.0);
    setPeaks(m->cell(0), 255.0f, 255.0f, 10.0f);
    m->cell(1).neighbors = {2};
    m->hydroForces(0);
    EXPECT_NEAR(3.0 * -m->cell(0).z / m->cell(1).x, 5.0 * 10.0 / 255.0, 1e-6);
}

TEST(ContractForce, StiffnessFollowsThePeaksOfBothCells)
{
    // Two linked cells far apart: the last spring handled is the one from cell 1 to cell 0.
    struct Case {
        const char* name;
        int mode;
        float scale;
        float peaks0[3];
        float peaks1[3];
        double stiffnessOverK;
    };
    const Case cases[] = {
        {"mode 0, no peaks", 0, 1.0f, {0, 0, 0}, {0, 0, 0}, 0.0},
        {"mode 0, largest peaks 40 and 60", 0, 1.0f, {40, 0, 0}, {0, 60, 0}, 100.0},
        {"mode 1, no peaks", 1, 1.0f, {0, 0, 0}, {0, 0, 0}, 0.5},
        {"mode 1, scaled", 1, 2.0f, {0, 0, 0}, {0, 0, 0}, 1.0},
        {"mode 1, peaks 20 and 10", 1, 1.0f, {20, 10, 0}, {20, 10, 0}, 0.5 * 14.142136},
    };
    for (const Case& c : cases) {
        auto e = handMadeEmbryo(2, 80);
        placeCell(*e, 1, 10.0f, 0.0f, 0.0f);
        link(*e, 0, 1);
        setPeaks(e->cell(0), c.peaks0[0], c.peaks0[1], c.peaks0[2]);
        setPeaks(e->cell(1), c.peaks1[0], c.peaks1[1], c.peaks1[2]);
        contractForce(*e, c.mode, c.scale);
        // The factor 2.828427 is the spring constant for the 80 triangles given to the embryo.
        EXPECT_FLOAT_EQ(e->edgeStiffness, static_cast<float>(c.stiffnessOverK * 2.828427)) << c.name;
        if (c.mode == 0) {
            EXPECT_EQ(e->meanPeak, static_cast<float>(c.stiffnessOverK / 2)) << c.name;
        }
    }
}

// In mode 0 the spring from 2 to 1 has largest peaks 50 and 40, so the mean is 45 and the
// stiffness 90; from 1 to 0 they are 40 and 24, giving 32 and 64. In mode 1 the means of the first
// and second peaks give sqrt(45 × 20) = 30 and sqrt(32 × 8) = 16.
TEST(ContractForce, KeepsTheWorkingValuesOfTheLastSpring)
{
    // Cell 2 links to 0 and then 1, with other peaks each; the last spring is the one from 2
    // to 1, unless cell 2 has no neighbours, when it is cell 1's last, to 0.
    struct Case {
        const char* name;
        int mode;
        bool lastCellLinked;
        float meanPeak;
        double stiffnessOverK;
    };
    const Case cases[] = {
        {"mode 0", 0, true, 45.0f, 90.0},
        {"mode 0, last cell alone", 0, false, 32.0f, 64.0},
        {"mode 1", 1, true, -1.0f, 0.5 * 30.0},
        {"mode 1, last cell alone", 1, false, -1.0f, 0.5 * 16.0},
    };
    for (const Case& c : cases) {
        auto e = handMadeEmbryo(3, 80);
        placeCell(*e, 1, 10.0f, 0.0f, 0.0f);
        placeCell(*e, 2, 0.0f, 10.0f, 0.0f);
        link(*e, 0, 1);
        if (c.lastCellLinked) {
            // The order matters: with 1 listed last, the spring from 2 to 1 is the last one
            // handled.
            e->cell(2).neighbors = {0, 1};
            e->cell(0).neighbors.push_back(2);
            e->cell(1).neighbors.push_back(2);
        }
        setPeaks(e->cell(0), 24.0f, 6.0f, 0.0f);
        setPeaks(e->cell(1), 40.0f, 10.0f, 0.0f);
        setPeaks(e->cell(2), 50.0f, 30.0f, 0.0f);
        // Mode 1 must leave this field alone, so its cases expect the -1 to survive the step.
        e->meanPeak = -1.0f;
        contractForce(*e, c.mode, 1.0f);
        EXPECT_FLOAT_EQ(e->edgeStiffness, static_cast<float>(c.stiffnessOverK * 2.828427)) << c.name;
        EXPECT_EQ(e->meanPeak, c.meanPeak) << c.name;
    }
}

// Cell 0 carries nearly all the force among 20 cells, so its force is about 20 times the mean. Its
// move would be about 0.5 × 0.1 × 20 = 1.0, above the minDist of 0.5, and is cut to 0.9 × 0.5 =
// 0.45.
TEST(ContractForce, MovesLongerThanMinDistAreCutToNineTenths)
{
    // Cells 0 and 1 repel at distance 0.5 (minDist); a stiff spring pulls cell 0 towards 2,
    // and 17 idle cells keep the mean force low, so cell 0's move would exceed minDist.
    auto e = handMadeEmbryo(20);
    placeCell(*e, 1, -0.5f, 0.0f, 0.0f);
    placeCell(*e, 2, 100.0f, 0.0f, 0.0f);
    for (int i = 3; i < 20; ++i)
        placeCell(*e, i, 10.0f * static_cast<float>(i), 50.0f, 0.0f);
    // The link is listed on one side only, so cell 2 adds no equal force of its own, which would
    // double the mean and halve cell 0's uncut move.
    e->cell(0).neighbors = {2};
    setPeaks(e->cell(0), 100.0f, 0.0f, 0.0f);
    setPeaks(e->cell(2), 100.0f, 0.0f, 0.0f);

    contractForce(*e, 0, 1.0f);
    EXPECT_NEAR(distance(e->cell(0), 0.0, 0.0, 0.0), 0.45, 1e-6);
    EXPECT_GT(e->cell(0).x, 0.0f);
    const double shortMove = distance(e->cell(1), -0.5, 0.0, 0.0);
    EXPECT_GT(shortMove, 0.0);
    EXPECT_LT(shortMove, 0.45) << "a move shorter than minDist is not stretched";
    // Idle cell 5 was placed at x = 10 × 5 = 50, and with no spring and no cell within the
    // repulsion radius it must stay there.
    EXPECT_EQ(e->cell(5).x, 50.0f);
}
