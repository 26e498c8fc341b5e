// The display arrays a refresh leaves against the literal refresh, which rebuilds every array:
// after every step of a growth run, and after the edits that change the triangle list outside
// the growth operations.
#include "model/TestAncestor.h"
#include "runs/RecordingHost.h"
#include "runs/growthRun.h"

#include "growth/ForceThreads.h"
#include "model/embryos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Empty when the embryo's arrays are the literal refresh's; otherwise the first array that differs.
// Leaves the literal refresh's arrays in the embryo.
std::string differenceFromLiteralRefresh(embryos& e)
{
    const int32_t triangleCount = e.triangleCount;
    const std::vector<SbVec3f> points = e.points;
    const std::vector<SbColor> diffuse = e.diffuseColors;
    const std::vector<SbColor> specular = e.specularColors;
    const std::vector<SbColor> ambient = e.ambientColors;
    const std::vector<int32_t> index = e.coordIndex;
    referenceRefreshDisplayArrays(e);
    if (triangleCount != e.triangleCount)
        return "triangleCount";
    if (!sameBytes(points, e.points))
        return "points";
    if (!sameBytes(diffuse, e.diffuseColors))
        return "diffuseColors";
    if (!sameBytes(specular, e.specularColors) || !sameBytes(ambient, e.ambientColors))
        return "specular or ambient colours";
    if (!sameBytes(index, e.coordIndex))
        return "coordIndex";
    return "";
}
} // namespace

TEST(DisplayArrays, EveryStepOfAGrowthRunLeavesTheLiteralRefreshsArrays)
{
    std::string pattern = ::testing::TempDir() + "kelmora-display-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    GrowthSettings settings;
    settings.embryosFolder = pattern;
    // Every phase, with division, dependent removal and the morphogen reset between steps.
    settings.cycles.thresholdCycles = 6;
    settings.cycles.interactionCycles = 3;
    settings.cycles.hydroPcdCycles = 1;
    settings.cycles.hydroInteractionPcdCycles = 1;
    settings.cycles.shrinkagePcdCycles = 2;
    settings.cycles.shrinkageInteractionPcdCycles = 2;
    for (int threads : {1, 4}) {
        ForceThreads::setCount(threads);
        auto embryo = loadIcosahedron(5);
        RecordingHost host;
        std::vector<std::string> differences;
        int cells = 0;
        host.onCapture = [&](embryos& e, int frame) {
            cells = e.cellCount;
            const std::string difference = differenceFromLiteralRefresh(e);
            if (!difference.empty())
                differences.push_back("frame " + std::to_string(frame) + ": " + difference);
        };
        ASSERT_EQ(growthRun(settings, embryo, host), RunOutcome::written);
        EXPECT_GT(cells, 300);
        EXPECT_TRUE(differences.empty()) << threads << " threads: " << differences.size() << " frames differ, first "
                                         << (differences.empty() ? "" : differences.front());
    }
    ForceThreads::setCount(0);
    fs::remove_all(pattern);
}

TEST(DisplayArrays, ARefreshAfterEditsOfTheTriangleListRebuildsTheIndex)
{
    struct Case {
        const char* name;
        void (*edit)(embryos&);
    };
    const Case cases[] = {
        {"one triangle divided", [](embryos& e) { e.divideTriangle(e.triangles.begin()); }},
        {"a triangle added directly", [](embryos& e) { e.triangles.emplace_back(0, 1, 2); }},
        {"a triangle removed directly", [](embryos& e) { e.triangles.pop_back(); }},
        {"a triangle replaced in place, then noted",
         [](embryos& e) {
             e.triangles.front() = triangle(0, 1, 2);
             e.noteTriangleEdit();
         }},
        {"the list read again from the ancestor", [](embryos& e) { e.readDefaultAncestor(shippedAncestorPath()); }},
        // As many triangles as the list, in another order: only the reader's note tells.
        {"the index read from a file to show",
         [](embryos& e) {
             auto other = loadIcosahedron(3);
             other->triangles.reverse();
             // Named for this process: other builds on the machine may run the same tests at once.
             const std::string path = ::testing::TempDir() + std::to_string(getpid()) + ".shown.obj";
             other->write(path);
             e.readForDisplay(path);
             fs::remove(path);
         }},
    };
    for (const Case& c : cases) {
        auto e = loadIcosahedron(3);
        e->refreshDisplayArrays();
        c.edit(*e);
        e->refreshDisplayArrays();
        EXPECT_EQ("", differenceFromLiteralRefresh(*e)) << c.name;
    }
}
