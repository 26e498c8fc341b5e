// The normals handed to the movie frames' face set against those the scene library generates for
// the same triangles: equal to the bit, corner by corner, for grown embryos and for the shapes
// where crease angles, shared normals and degenerate faces decide.
#include "growth/GrownEmbryo.h"
#include "render/scene/CreaseNormals.h"

#include <Inventor/SoDB.h>
#include <Inventor/caches/SoNormalCache.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
struct Mesh {
    std::vector<SbVec3f> points;
    std::vector<int32_t> coordIndex;
};

bool sameBits(const SbVec3f& a, const SbVec3f& b)
{
    return std::memcmp(a.getValue(), b.getValue(), sizeof(float) * 3) == 0;
}

// Fails the test where a corner's normal differs from the scene library's.
void expectLibraryNormals(const Mesh& mesh, float creaseAngle, bool counterClockwise, const std::string& name)
{
    SoNormalCache library(nullptr);
    library.generatePerVertex(mesh.points.data(), static_cast<unsigned>(mesh.points.size()), mesh.coordIndex.data(),
                              static_cast<int>(mesh.coordIndex.size()), creaseAngle, nullptr, -1,
                              counterClockwise ? TRUE : FALSE);
    CreaseNormals ours;
    ASSERT_TRUE(ours.compute(mesh.points.data(), static_cast<int>(mesh.points.size()), mesh.coordIndex.data(),
                             static_cast<int>(mesh.coordIndex.size()), creaseAngle, counterClockwise))
        << name;
    ASSERT_EQ(static_cast<std::size_t>(library.getNumIndices()), ours.indices().size()) << name;
    // The library may keep one more normal than it uses: the last corner's, when it was shared.
    ASSERT_LE(ours.normals().size(), static_cast<std::size_t>(library.getNum())) << name;
    const int32_t* libraryIndices = library.getIndices();
    const SbVec3f* libraryNormals = library.getNormals();
    int differing = 0;
    for (std::size_t i = 0; i < ours.indices().size(); ++i) {
        const int32_t index = ours.indices()[i];
        if (index != libraryIndices[i]) {
            ++differing;
            continue;
        }
        if (index >= 0 && !sameBits(ours.normals()[static_cast<std::size_t>(index)], libraryNormals[index]))
            ++differing;
    }
    EXPECT_EQ(0, differing) << name << ": corners of " << ours.indices().size() << " entries";
}

Mesh meshOf(const embryos& e)
{
    return {std::vector<SbVec3f>(e.points.begin(), e.points.begin() + e.cellCount),
            std::vector<int32_t>(e.coordIndex.begin(), e.coordIndex.end())};
}

// An octahedron: its faces meet at 109.5 degrees, sharp at crease angles below 70.5 degrees.
Mesh octahedron()
{
    Mesh m;
    m.points = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    m.coordIndex = {0, 2, 4, -1, 2, 1, 4, -1, 1, 3, 4, -1, 3, 0, 4, -1,
                    2, 0, 5, -1, 1, 2, 5, -1, 3, 1, 5, -1, 0, 3, 5, -1};
    return m;
}

// A flat fan around a centre, its corners all with one normal, then a fold along one edge, a
// face of no area and a face with a repeated coordinate.
Mesh foldedFanWithDegenerateFaces()
{
    Mesh m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {0.5f, 0.8f, 0}, {-0.5f, 0.8f, 0}, {-1, 0, 0}, {0, -1, 0.4f}, {2, 0, 0}};
    m.coordIndex = {0, 1, 2, -1, 0, 2, 3, -1, 0, 3, 4, -1, 0, 4, 5, -1,
                    0, 5, 1, -1, 0, 1, 6, -1, 2, 2, 3, -1};
    return m;
}
} // namespace

class CreaseNormalsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
};

TEST_F(CreaseNormalsTest, GrownEmbryosGetTheLibrarysNormals)
{
    const struct {
        int divisions, growthCycles, seed;
    } embryosGrown[] = {{1, 0, 1}, {2, 3, 42}, {3, 4, 7}, {4, 2, 3}};
    for (const auto& g : embryosGrown) {
        auto e = grownEmbryo(g.divisions, g.growthCycles, g.seed);
        e->refreshDisplayArrays();
        const std::string name = "embryo of " + std::to_string(e->cellCount) + " cells";
        expectLibraryNormals(meshOf(*e), 0.75f, true, name);
    }
}

TEST_F(CreaseNormalsTest, CreasesSharedNormalsAndDegenerateFacesAsTheLibraryHasThem)
{
    const struct {
        const char* name;
        Mesh mesh;
    } shapes[] = {{"octahedron", octahedron()}, {"folded fan", foldedFanWithDegenerateFaces()}};
    const float creaseAngles[] = {0.0f, 0.75f, 1.3f, 3.2f};
    for (const auto& shape : shapes)
        for (float angle : creaseAngles)
            for (bool counterClockwise : {true, false})
                expectLibraryNormals(shape.mesh, angle, counterClockwise,
                                     std::string(shape.name) + " at " + std::to_string(angle) +
                                         (counterClockwise ? " counterclockwise" : " clockwise"));
}

TEST_F(CreaseNormalsTest, LeavesAnythingButTrianglesToTheLibrary)
{
    const std::vector<SbVec3f> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const struct {
        const char* name;
        std::vector<int32_t> coordIndex;
    } cases[] = {
        {"quad", {0, 1, 2, 3, -1}},
        {"index past the points", {0, 1, 4, -1}},
        {"negative index", {0, -2, 1, -1}},
        {"no end", {0, 1, 2, 3}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        CreaseNormals normals;
        EXPECT_FALSE(normals.compute(points.data(), static_cast<int>(points.size()), c.coordIndex.data(),
                                     static_cast<int>(c.coordIndex.size()), 0.75f, true))
            << c.name;
        EXPECT_TRUE(normals.normals().empty() && normals.indices().empty()) << c.name;
    }
}
