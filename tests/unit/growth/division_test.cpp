// Cell division on the built-in icosahedron: edge cells, their bookkeeping, capacity and errors.
#include "model/TestAncestor.h"
#include "model/TextError.h"
#include "support/MeshInvariants.h"
#include "support/TriangleSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {
using Corners = std::array<short, 3>;

// The corners keep the order in which each triangle stores them, so comparing two of these lists
// also checks the order of the triangles and the corner each one starts from.
std::vector<Corners> triangleCorners(const embryos& e)
{
    std::vector<Corners> all;
    for (const triangle& t : e.triangles)
        all.push_back(cornersOf(t));
    return all;
}

// An empty result means the division went through. Only TextError is caught; whatever was changed
// before the throw stays in e, and the callers check that state.
std::string errorOf(embryos& e, TriangleHandle node)
{
    try {
        e.divideTriangle(node);
    } catch (const TextError& error) {
        return error.what();
    }
    return "";
}

class DivisionTest : public ::testing::Test {
protected:
    // Some tests call this again in mid-test to swap a changed embryo for a fresh one. u, v and w
    // are read anew each time.
    void SetUp() override
    {
        e = loadIcosahedron();
        const Corners c = cornersOf(e->triangles.front());
        u = c[0];
        v = c[1];
        w = c[2];
    }

    std::unique_ptr<embryos> e;
    short u = 0, v = 0, w = 0;
};
} // namespace

TEST_F(DivisionTest, OneTriangleMakesThreeDependentEdgeCells)
{
    std::vector<CellList> before;
    for (int i = 0; i < 12; ++i)
        before.push_back(e->cell(i).neighbors);
    std::vector<Corners> expected = triangleCorners(*e);
    // The divided triangle leaves the front of the list and its four parts go to the end: the
    // middle one first, then those at u, v and w.
    expected.erase(expected.begin());
    expected.push_back({12, 14, 13});
    expected.push_back({12, 13, u});
    expected.push_back({v, 14, 12});
    expected.push_back({14, w, 13});

    e->divideTriangle(e->triangles.begin());

    EXPECT_EQ(15, e->cellCount);
    EXPECT_EQ(expected, triangleCorners(*e));
    // Edge u-v gets cell 12, u-w cell 13, v-w cell 14; this triangle runs from parent2 to parent1.
    const struct {
        short cell, p, q, parent1, parent2;
        CellList neighbors;
    } edgeCells[] = {{12, u, v, v, u, {13, 14}}, {13, u, w, u, w, {14, 12}}, {14, v, w, w, v, {12, 13}}};
    for (const auto& c : edgeCells) {
        SCOPED_TRACE(c.cell);
        const CVertexStruct& m = e->cell(c.cell);
        EXPECT_EQ(c.parent1, m.parent1);
        EXPECT_EQ(c.parent2, m.parent2);
        EXPECT_EQ(c.neighbors, m.neighbors);
        // The midpoint is taken in double and rounded to float once, so exact equality is expected
        // here, with no tolerance.
        EXPECT_EQ(static_cast<float>((double(e->cell(c.p).x) + e->cell(c.q).x) * 0.5), m.x);
        EXPECT_EQ(static_cast<float>((double(e->cell(c.p).z) + e->cell(c.q).z) * 0.5), m.z);
        EXPECT_TRUE(m.spouses.empty());
    }
    // While only one side of an edge is divided, its ends go on listing each other, and the new
    // cells appear in none of the twelve old lists.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(before[static_cast<std::size_t>(i)], e->cell(i).neighbors) << "cell " << i;
    // spouses and midpoints run in parallel: u's edge to v is split by cell 12 and its edge to w
    // by cell 13.
    EXPECT_EQ((CellList{v, w}), e->cell(u).spouses);
    EXPECT_EQ((CellList{12, 13}), e->cell(u).midpoints);
    EXPECT_EQ((CellList{u, w}), e->cell(v).spouses);
    EXPECT_EQ((CellList{12, 14}), e->cell(v).midpoints);
    EXPECT_EQ((CellList{u, v}), e->cell(w).spouses);
    EXPECT_EQ((CellList{13, 14}), e->cell(w).midpoints);
    EXPECT_EQ("", checkMesh(*e));
}

TEST_F(DivisionTest, TriangleAcrossAnEdgeReusesItsCell)
{
    e->divideTriangle(e->triangles.begin());
    const CellList uBefore = e->cell(u).neighbors;
    const CellList vBefore = e->cell(v).neighbors;

    // The neighbouring triangle runs along the shared edge the other way, hence v before u.
    const TriangleHandle across = triangleWithEdge(*e, v, u);
    ASSERT_NE(e->triangles.end(), across);
    const short x = thirdCorner(*across, v, u);
    e->divideTriangle(across);

    // 12 cells, 3 from the first division and only 2 from this one, as cell 12 is used again.
    EXPECT_EQ(17, e->cellCount);
    const CVertexStruct& m = e->cell(12);
    EXPECT_FALSE(m.isDependent());
    EXPECT_EQ(-1, m.parent1);
    // Around cell 12 lie the ends u and v and two edge cells from each of the two divided
    // triangles.
    EXPECT_EQ(6u, m.neighbors.size());
    // The two ends list the completed cell where they listed each other.
    CellList uAfter = uBefore, vAfter = vBefore;
    *std::find(uAfter.begin(), uAfter.end(), v) = 12;
    *std::find(vAfter.begin(), vAfter.end(), u) = 12;
    EXPECT_EQ(uAfter, e->cell(u).neighbors);
    EXPECT_EQ(vAfter, e->cell(v).neighbors);
    // Only the entries for edge u-v are gone; the new division added those for the edges to x.
    EXPECT_EQ((CellList{w, x}), e->cell(u).spouses);
    EXPECT_EQ((CellList{w, x}), e->cell(v).spouses);
    EXPECT_EQ("", checkMesh(*e));
}

TEST_F(DivisionTest, DivideAllSubdividesTheIcosahedronOnce)
{
    e->divideAll();

    // One new cell for each of the 30 edges joins the 12 old ones, and each of the 20 triangles
    // becomes four.
    EXPECT_EQ(42, e->cellCount);
    EXPECT_EQ(80u, e->triangles.size());
    EXPECT_EQ(80, e->triangleCount);
    EXPECT_EQ(320u, e->coordIndex.size());
    EXPECT_EQ(42u, e->points.size());
    for (int i = 0; i < e->cellCount; ++i) {
        SCOPED_TRACE(i);
        const CVertexStruct& c = e->cell(i);
        // With the triangles on both sides of every edge divided, no cell is left waiting for its
        // second side.
        EXPECT_FALSE(c.isDependent());
        EXPECT_TRUE(c.spouses.empty());
        EXPECT_TRUE(c.midpoints.empty());
        EXPECT_EQ(i < 12 ? 5u : 6u, c.neighbors.size());
    }
    EXPECT_EQ("", checkMesh(*e));
}

TEST_F(DivisionTest, FullCellArrayStopsAfterTheCellsThereIsRoomFor)
{
    const struct {
        // From 29998 one cell fits and the second throws; from 29997 two fit and the third throws.
        int count;
        int created;
    } cases[] = {{29998, 1}, {29997, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        e->cellCount = c.count;
        EXPECT_EQ("Vertex array is full.", errorOf(*e, e->triangles.begin()));
        EXPECT_EQ(29999, e->cellCount);
        // The triangle list is still whole, so the throw comes before the divided triangle is
        // replaced.
        EXPECT_EQ(20u, e->triangles.size());
        // The first cell made is the one on edge u-v.
        EXPECT_EQ(v, e->cell(c.count).parent1);
        EXPECT_EQ(u, e->cell(c.count).parent2);
        EXPECT_EQ(c.created, e->cellCount - c.count);
    }
}

TEST_F(DivisionTest, DivisionWithAllEdgeCellsPresentNeedsNoRoom)
{
    for (const auto& edge : {std::array<short, 2>{v, u}, {w, v}, {u, w}})
        e->divideTriangle(triangleWithEdge(*e, edge[0], edge[1]));
    // The three neighbours share no edge with one another, so each adds three cells: 12 + 9.
    ASSERT_EQ(21, e->cellCount);

    // The first triangle, not yet divided, finds its three edge cells made by its neighbours.
    e->cellCount = 29998;
    EXPECT_EQ("", errorOf(*e, e->triangles.begin()));
    EXPECT_EQ(29998, e->cellCount);

    SetUp();
    for (const auto& edge : {std::array<short, 2>{v, u}, {w, v}, {u, w}})
        e->divideTriangle(triangleWithEdge(*e, edge[0], edge[1]));
    // One higher than above, the division is refused even though it would add no cell.
    e->cellCount = 29999;
    EXPECT_EQ("Vertex array is full.", errorOf(*e, e->triangles.begin()));
}

TEST_F(DivisionTest, ErrorsCarryTheirMessages)
{
    e->triangles.emplace_back(3, 3, 5);
    EXPECT_EQ("Error: duplicate verts!", errorOf(*e, std::prev(e->triangles.end())));
    EXPECT_EQ(12, e->cellCount);
    // Takes the malformed triangle out again, so that the next division works on the plain
    // icosahedron.
    e->triangles.pop_back();

    // A cell on edge u-w further out than 100 is refused; the cell on u-v was made before.
    e->cell(u).x = 300;
    e->cell(w).x = 300;
    EXPECT_EQ("large vertex x ", errorOf(*e, e->triangles.begin()));
    EXPECT_EQ(13, e->cellCount);

    SetUp();
    e->divideTriangle(e->triangles.begin());
    CellList& list = e->cell(v).neighbors;
    // The second division has to put cell 12 in u's place in v's list, and with u gone it finds no
    // entry to replace.
    list.erase(std::find(list.begin(), list.end(), u));
    EXPECT_EQ("Spouse should be in neighbor list.", errorOf(*e, triangleWithEdge(*e, v, u)));
}
