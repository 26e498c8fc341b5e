// Dependent removal: bisection beside dependent cells, the rounds, and seeded growths that keep
// the mesh sound through every operation.
#include "model/StatusSink.h"
#include "model/TestAncestor.h"
#include "model/TextError.h"
#include "model/random.h"
#include "support/MeshInvariants.h"
#include "support/TriangleSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {
using Corners = std::array<short, 3>;

class RecordingStatus : public StatusSink {
public:
    void showStatus(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// The corners in list order, so that two equal results mean the same triangles in the same order,
// not just the same set.
std::vector<Corners> triangleCorners(const embryos& e)
{
    std::vector<Corners> all;
    for (const triangle& t : e.triangles)
        all.push_back(cornersOf(t));
    return all;
}

std::string roundText(int round)
{
    return "Starting the round " + std::to_string(round) + " of dependent removal";
}

// One growth step with channels set at random: threshold growth in the first five cycles, then
// interaction growth, which divides where both means exceed about 7, so with smaller values.
void randomGrowthStep(embryos& e, int cycle)
{
    // Cycles 0 to 4 draw channel values from 0 to 255, and later ones from 0 to 12. Each cell
    // takes three draws in cell order, so the seed alone fixes the values for a given mesh.
    const bool interaction = cycle >= 5;
    const int range = interaction ? 13 : 256;
    for (int i = 0; i < e.cellCount; ++i) {
        e.cell(i).channel1 = static_cast<float>(nextRandom() % range);
        e.cell(i).channel2 = static_cast<float>(nextRandom() % range);
        e.cell(i).channel3 = static_cast<float>(nextRandom() % range);
    }
    // Set anew in every step, so that no threshold left by an earlier operation decides which
    // cells divide.
    e.threshold1 = 180;
    e.threshold2 = 190;
    e.threshold3 = 200;
    if (interaction)
        e.interactionGrowth();
    else
        e.thresholdGrowth();
}
} // namespace

// Dividing one of the 20 triangles puts four in its place and adds cells 12, 13 and 14 on its
// edges: 23 triangles and 15 cells. Each new cell then splits the undivided triangle across its
// edge into two, which gives 23 + 3 = 26. The second round finds nothing to bisect and ends the
// removal.
TEST(DependentRemoval, OneDividedTriangleTakesTwoRounds)
{
    auto e = loadIcosahedron();
    e->divideTriangle(e->triangles.begin());
    RecordingStatus status;
    e->dependentRemoval(&status);

    EXPECT_EQ((std::vector<std::string>{roundText(1), roundText(2)}), status.texts);
    EXPECT_EQ(26u, e->triangles.size());
    EXPECT_EQ(26, e->triangleCount);
    EXPECT_EQ(15, e->cellCount);
    for (short d : {12, 13, 14}) {
        EXPECT_FALSE(e->cell(d).isDependent()) << d;
        // The five are the two other new cells, the two ends of the split edge and the far corner
        // of the bisected triangle.
        EXPECT_EQ(5u, e->cell(d).neighbors.size()) << d;
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(e->cell(i).spouses.empty()) << i;
    EXPECT_EQ("", checkMesh(*e));

    // Without a status sink the rounds still run.
    auto headless = loadIcosahedron();
    headless->divideTriangle(headless->triangles.begin());
    headless->dependentRemoval(nullptr);
    EXPECT_EQ(triangleCorners(*e), triangleCorners(*headless));
}

// A round that bisects nothing is the last one, but it is still announced. In the second case cell
// 5 is made dependent by hand on parents without a common triangle, so it must stay dependent and
// the removal must still end.
TEST(DependentRemoval, NothingToBisectTakesOneRound)
{
    const struct {
        const char* name;
        void (*setUp)(embryos&);
        bool dependentLeft;
    } cases[] = {
        {"no dependent cell", [](embryos&) {}, false},
        // Cells 0 and 3 lie opposite each other and share no triangle.
        {"parents sharing no triangle",
         [](embryos& e) {
             e.cell(5).parent1 = 0;
             e.cell(5).parent2 = 3;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = loadIcosahedron();
        c.setUp(*e);
        const std::vector<Corners> before = triangleCorners(*e);
        RecordingStatus status;
        e->dependentRemoval(&status);
        EXPECT_EQ(std::vector<std::string>{roundText(1)}, status.texts);
        EXPECT_EQ(before, triangleCorners(*e));
        EXPECT_EQ(c.dependentLeft, e->cell(5).isDependent());
    }
}

TEST(DependentRemoval, BisectionMakesTwoHalvesAndLinksTheCell)
{
    auto e = loadIcosahedron();
    const Corners first = cornersOf(e->triangles.front());
    const short u = first[0], v = first[1];
    e->divideTriangle(e->triangles.begin());
    // Cell 12 sits on edge u-v with parent1 = v, parent2 = u; the undivided side runs v to u.
    const TriangleHandle across = triangleWithEdge(*e, v, u);
    ASSERT_NE(e->triangles.end(), across);
    const short t = thirdCorner(*across, v, u);
    // The expected lists are built by hand in the order bisection must leave: the two ends of the
    // split edge lose each other, and cell 12 is appended at the end of all three lists. The
    // comparisons below are of ordered lists, so a right set in another order fails.
    CellList uAfter = e->cell(u).neighbors, vAfter = e->cell(v).neighbors;
    uAfter.erase(std::find(uAfter.begin(), uAfter.end(), v));
    vAfter.erase(std::find(vAfter.begin(), vAfter.end(), u));
    uAfter.push_back(12);
    vAfter.push_back(12);
    CellList tAfter = e->cell(t).neighbors;
    tAfter.push_back(12);

    e->bisectTriangle(across, 12);

    // Division left 23 triangles and bisection appends two. The bisected triangle is still in the
    // list, because removing it is left to the caller.
    ASSERT_EQ(25u, e->triangles.size());
    // Both halves keep the turning direction of the old triangle v, u, t: with 12 between v and u
    // they are v, 12, t, written from 12 as 12, t, v, and 12, u, t.
    EXPECT_EQ(cornersOf(*std::prev(e->triangles.end(), 2)), (Corners{12, t, v}));
    EXPECT_EQ(cornersOf(e->triangles.back()), (Corners{12, u, t}));
    EXPECT_FALSE(e->cell(12).isDependent());
    EXPECT_EQ((CellList{13, 14, v, u, t}), e->cell(12).neighbors);
    EXPECT_EQ(vAfter, e->cell(v).neighbors);
    EXPECT_EQ(uAfter, e->cell(u).neighbors);
    EXPECT_EQ(tAfter, e->cell(t).neighbors);
    EXPECT_EQ(std::find(e->cell(u).midpoints.begin(), e->cell(u).midpoints.end(), 12), e->cell(u).midpoints.end());
    // Spouses and midpoints are paired by index, so an entry must leave both lists together.
    EXPECT_EQ(e->cell(u).midpoints.size(), e->cell(u).spouses.size());
    EXPECT_EQ(e->cell(v).midpoints.size(), e->cell(v).spouses.size());

    // Until the old triangle is erased it overlaps its two halves, so the mesh can be checked only
    // after this.
    e->triangles.erase(across);
    EXPECT_EQ("", checkMesh(*e));
}

TEST(DependentRemoval, BisectingATriangleWithEqualCornersFails)
{
    auto e = loadIcosahedron();
    e->divideTriangle(e->triangles.begin());
    // Cell 12 stands at two corners, so there is no single far corner to split towards; this must
    // end in an error and not in a broken mesh.
    e->triangles.emplace_back(12, 12, 1);
    try {
        e->bisectTriangle(std::prev(e->triangles.end()), 12);
        FAIL() << "no error";
    } catch (const TextError& error) {
        EXPECT_STREQ("Error: duplicate verts!", error.what());
    }
}

TEST(DependentRemoval, RebuildListsIncidentTrianglesInListOrder)
{
    auto e = loadIcosahedron();
    e->divideTriangle(e->triangles.begin());
    e->rebuildCellTriangles();
    // An unchanged address after the second rebuild shows that the list is refilled in the memory
    // it already has.
    const auto* storage = e->cell(0).incidentTriangles.data();
    e->rebuildCellTriangles();
    EXPECT_EQ(storage, e->cell(0).incidentTriangles.data());

    // Walking the whole triangle list for each cell is slow but plain, and it gives the expected
    // handles in list order.
    for (int i = 0; i < e->cellCount; ++i) {
        std::vector<TriangleHandle> expected;
        for (TriangleHandle it = e->triangles.begin(); it != e->triangles.end(); ++it) {
            const Corners c = cornersOf(*it);
            if (std::find(c.begin(), c.end(), i) != c.end())
                expected.push_back(it);
        }
        EXPECT_TRUE(expected == e->cell(i).incidentTriangles) << "cell " << i;
    }
}

// Channels set at random drive the growth steps over many division patterns; the mesh must
// stay sound after every operation, and dependent removal must leave no dependent cell.
TEST(DependentRemoval, SeededGrowthsKeepTheMeshSound)
{
    // The whole division first turns 12 cells into 42. Of the eight cycles, five use threshold
    // growth and three interaction growth, and the force step in between must leave the mesh as
    // sound as the growth did.
    for (int seed : {1, 7, 2024}) {
        SCOPED_TRACE(seed);
        auto e = loadIcosahedron(seed);
        e->divideAll();
        ASSERT_EQ("", checkMesh(*e));
        for (int cycle = 0; cycle < 8; ++cycle) {
            SCOPED_TRACE(cycle);
            randomGrowthStep(*e, cycle);
            ASSERT_EQ("", checkMesh(*e));
            e->relaxForces();
            ASSERT_EQ("", checkMesh(*e));
        }
        e->dependentRemoval(nullptr);
        ASSERT_EQ("", checkMesh(*e));
        for (int i = 0; i < e->cellCount; ++i)
            ASSERT_FALSE(e->cell(i).isDependent()) << "cell " << i;
    }
}

// Each bisection updates only the lists it changes; after every one, in the rounds dependent
// removal runs, they must equal the lists of a full rebuild.
TEST(DependentRemoval, BisectionKeepsTheIncidentTrianglesOfAFullRebuild)
{
    for (int seed : {3, 11, 500, 9001}) {
        SCOPED_TRACE(seed);
        auto e = loadIcosahedron(seed);
        e->divideAll();
        for (int cycle = 0; cycle < 8; ++cycle)
            randomGrowthStep(*e, cycle);
        int dependents = 0;
        for (int i = 0; i < e->cellCount; ++i)
            dependents += e->cell(i).isDependent() ? 1 : 0;
        // Makes sure the seed gives the loop below enough dependent cells to work on.
        EXPECT_GT(dependents, 100);

        int bisections = 0;
        int bisected = 0;
        // Repeats the rounds by hand: rebuild the lists, visit the cells in rising order, and stop
        // after a round without a bisection. A cell whose side cannot be bisected yet is passed
        // over and tried again in the next round.
        do {
            e->rebuildCellTriangles();
            bisected = 0;
            for (int d = 0; d < e->cellCount; ++d) {
                if (!e->cell(d).isDependent() || !e->bisectBeside(static_cast<short>(d)))
                    continue;
                ++bisected;
                // The lists must be copied before the rebuild, which overwrites them. Handles are
                // compared in order, so a list with the right triangles in another order fails
                // too.
                std::vector<std::vector<TriangleHandle>> updated;
                for (int i = 0; i < e->cellCount; ++i)
                    updated.push_back(e->cell(i).incidentTriangles);
                e->rebuildCellTriangles();
                for (int i = 0; i < e->cellCount; ++i)
                    ASSERT_TRUE(updated[i] == e->cell(i).incidentTriangles)
                        << "cell " << i << " after bisecting beside " << d;
            }
            bisections += bisected;
        } while (bisected > 0);
        // A bisection frees only the cell it is made beside, so there must be at least one for
        // each dependent cell counted.
        EXPECT_GE(bisections, dependents);
        EXPECT_EQ("", checkMesh(*e));
    }
}
