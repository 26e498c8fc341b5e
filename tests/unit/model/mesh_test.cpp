// Normals, display arrays and the triangle list of a hand-made mesh.
#include "model/TextError.h"
#include "model/embryos.h"

#include <gtest/gtest.h>

namespace {
// Sets the position only. The cell array must exist, so prepareGrowth has to run first.
void placeCell(embryos& e, int i, float x, float y, float z)
{
    e.cell(i).x = x;
    e.cell(i).y = y;
    e.cell(i).z = z;
}

// The corners run counter-clockwise seen from +z. Cells are placed by hand, so cellCount must be
// set too; triangleCount is left to refreshDisplayArrays.
std::unique_ptr<embryos> singleTriangle()
{
    auto e = std::make_unique<embryos>();
    e->prepareGrowth();
    e->cellCount = 3;
    placeCell(*e, 0, 0, 0, 0);
    placeCell(*e, 1, 1, 0, 0);
    placeCell(*e, 2, 0, 1, 0);
    e->triangles.emplace_back(0, 1, 2);
    return e;
}
} // namespace

TEST(Normals, SingleTriangleFacesPlusZ)
{
    auto e = singleTriangle();
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), and each cell takes the
    // direction of its only triangle.
    e->recomputeNormals();
    const CVector& t = e->triangles.front().normal;
    EXPECT_EQ(0.0, t.x);
    EXPECT_EQ(0.0, t.y);
    EXPECT_EQ(1.0, t.z);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(1.0, e->cell(i).normal.z) << "cell " << i;
}

TEST(Normals, CellOutsideEveryTriangleRaisesZeroNormal)
{
    auto e = singleTriangle();
    // Cell 3 is counted but belongs to no triangle, so nothing contributes to its normal.
    e->cellCount = 4;
    placeCell(*e, 3, 5, 5, 5);
    EXPECT_THROW(e->recomputeNormals(), TextError);
}

TEST(Normals, DegenerateTriangleRaisesZeroNormal)
{
    auto e = singleTriangle();
    placeCell(*e, 2, 2, 0, 0); // corners on one line
    try {
        e->recomputeNormals();
        FAIL();
    } catch (const TextError& error) {
        EXPECT_STREQ("zero normal", error.what());
    }
}

TEST(DisplayArrays, ColoursPointsAndIndices)
{
    auto e = singleTriangle();
    e->cell(0).channel1 = 255;
    // Channels are divided by 255, so 510 gives 2; clamping would give 1 and fail below.
    e->cell(1).channel2 = 510; // above 255: stored unchanged as 2
    e->refreshDisplayArrays();
    ASSERT_EQ(1, e->triangleCount);
    ASSERT_EQ(3u, e->points.size());
    EXPECT_EQ(SbColor(1, 0, 0), e->diffuseColors[0]);
    EXPECT_EQ(SbColor(0, 2, 0), e->diffuseColors[1]);
    EXPECT_EQ(SbColor(1, 1, 1), e->specularColors[2]);
    EXPECT_EQ(SbColor(0.5f, 0.5f, 0.5f), e->ambientColors[2]);
    EXPECT_EQ(SbVec3f(1, 0, 0), e->points[1]);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, -1}), e->coordIndex);

    // Without triangles the index list must be emptied, while the points stay because they follow
    // the cells.
    e->triangles.clear();
    e->refreshDisplayArrays();
    EXPECT_EQ(0, e->triangleCount);
    EXPECT_TRUE(e->coordIndex.empty());
    EXPECT_EQ(3u, e->points.size());
}

TEST(TriangleList, HandlesSurviveRemovalOfOtherNodes)
{
    TriangleList list;
    list.emplace_back(0, 1, 2);
    const TriangleHandle second = list.emplace(list.end(), 3, 4, 5);
    const TriangleHandle third = list.emplace(list.end(), 6, 7, 8);
    // Removes the first node while handles to the other two are held; both must still reach their
    // own triangles.
    list.erase(list.begin());
    list.emplace_back(9, 10, 11);
    EXPECT_EQ(3, second->vertex1);
    EXPECT_EQ(6, third->vertex1);
    // This ends the life of the handle second, so only third is used afterwards.
    list.erase(second);
    EXPECT_EQ(6, list.front().vertex1);
    EXPECT_EQ(9, std::next(third)->vertex1);
}

TEST(Embryo, PrepareGrowthResetsTheGrowthState)
{
    embryos e;
    // Values other than the expected ones are set first, so the checks on cycleCount and lifetime2
    // prove a reset and not just the initial state.
    e.seed = 12345;
    e.cycleCount = 7;
    e.lifetime2 = 3;
    ASSERT_EQ(1, e.prepareGrowth());
    EXPECT_EQ(-1, e.sourceCell1);
    EXPECT_EQ(-1, e.sourceCell3);
    EXPECT_EQ(255, e.threshold2);
    EXPECT_EQ(0u, e.cycleCount);
    EXPECT_EQ(0, e.lifetime2);
    EXPECT_NE(nullptr, e.cells.get());
}
