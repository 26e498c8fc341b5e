// The normals on the force threads against recomputeNormals, bit for bit: every triangle's and
// every cell's normal on grown embryos at several thread counts, and the error and the values
// left when a normal cannot be formed.
#include "growth/ForceThreads.h"
#include "growth/GrownEmbryo.h"
#include "growth/ThreadedNormals.h"
#include "model/TextError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
bool sameBits(const CVector& a, const CVector& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSameNormals(const embryos& expected, const embryos& actual, const std::string& where)
{
    ASSERT_EQ(expected.cellCount, actual.cellCount) << where;
    for (int i = 0; i < expected.cellCount; ++i)
        ASSERT_TRUE(sameBits(expected.cell(i).normal, actual.cell(i).normal)) << where << ", cell " << i;
    ASSERT_EQ(expected.triangles.size(), actual.triangles.size()) << where;
    auto t = actual.triangles.begin();
    int k = 0;
    for (const triangle& x : expected.triangles) {
        ASSERT_TRUE(sameBits(x.normal, t->normal)) << where << ", triangle " << k;
        ++t;
        ++k;
    }
}

// The message of the error the normals raise, "" for none.
template <class Normals>
std::string errorOf(Normals normals)
{
    try {
        normals();
    } catch (const TextError& error) {
        return error.what();
    }
    return "";
}
} // namespace

TEST(ThreadedNormals, MatchRecomputeNormalsOnGrownEmbryos)
{
    // From a hundred triangles (one thread) to some twenty thousand, with dependent cells.
    for (int divisions : {1, 3, 5}) {
        const auto literal = grownEmbryo(divisions, 4, 23);
        const auto threaded = grownEmbryo(divisions, 4, 23);
        literal->recomputeNormals();
        for (int threads : {1, 3, 16}) {
            ForceThreads::setCount(threads);
            // Stale values first, so that a normal left unwritten shows.
            for (int i = 0; i < threaded->cellCount; ++i)
                threaded->cell(i).normal = CVector(7.0, 7.0, 7.0);
            for (triangle& t : threaded->triangles)
                t.normal = CVector(7.0, 7.0, 7.0);
            recomputeNormalsOnThreads(*threaded);
            expectSameNormals(*literal, *threaded,
                              std::to_string(literal->cellCount) + " cells, " + std::to_string(threads) + " threads");
        }
    }
    ForceThreads::setCount(0);
}

TEST(ThreadedNormals, AZeroNormalRaisesAndLeavesWhatTheLiteralOrderLeaves)
{
    struct Case {
        const char* name;
        void (*spoil)(embryos&);
    };
    const Case cases[] = {
        // A triangle halfway down the list with two corners at one place.
        {"degenerate triangle",
         [](embryos& e) {
             const triangle& t = *std::next(e.triangles.begin(), static_cast<long>(e.triangles.size() / 2));
             e.cell(t.vertex2).x = e.cell(t.vertex1).x;
             e.cell(t.vertex2).y = e.cell(t.vertex1).y;
             e.cell(t.vertex2).z = e.cell(t.vertex1).z;
         }},
        // A cell in use that is the corner of no triangle.
        {"cell outside every triangle",
         [](embryos& e) {
             e.cell(e.cellCount) = CVertexStruct();
             e.cell(e.cellCount).x = 1.0f;
             ++e.cellCount;
         }},
    };
    for (const Case& c : cases) {
        // Enough triangles for the threads.
        const auto literal = grownEmbryo(4, 2, 5);
        const auto threaded = grownEmbryo(4, 2, 5);
        ASSERT_GT(threaded->triangles.size(), 5000u);
        c.spoil(*literal);
        c.spoil(*threaded);
        ForceThreads::setCount(8);
        EXPECT_EQ("zero normal", errorOf([&] { literal->recomputeNormals(); })) << c.name;
        EXPECT_EQ("zero normal", errorOf([&] { recomputeNormalsOnThreads(*threaded); })) << c.name;
        expectSameNormals(*literal, *threaded, c.name);
    }
    ForceThreads::setCount(0);
}

TEST(ThreadedNormals, FollowTheListThroughMovesAndEditsBetweenCalls)
{
    // The threaded normals keep a table of the list from call to call; every change below must
    // either leave it valid or make it be built again.
    struct Case {
        const char* name;
        void (*change)(embryos&);
    };
    const Case cases[] = {
        {"cells moved by a relaxation step", [](embryos& e) { e.relaxForces(); }},
        {"a triangle divided", [](embryos& e) { e.divideTriangle(std::next(e.triangles.begin(), 17)); }},
        {"the list's first triangle moved to its end, as an edit that says so",
         [](embryos& e) {
             e.triangles.splice(e.triangles.end(), e.triangles, e.triangles.begin());
             e.noteTriangleEdit();
         }},
        {"a triangle removed directly", [](embryos& e) { e.triangles.pop_back(); }},
        {"a cell added outside every triangle",
         [](embryos& e) {
             e.cell(e.cellCount) = e.cell(0);
             ++e.cellCount;
         }},
        {"a corner that is no cell in use",
         [](embryos& e) {
             e.triangles.emplace_back(0, 1, static_cast<short>(e.cellCount));
             e.noteTriangleEdit();
         }},
    };
    const auto literal = grownEmbryo(4, 2, 9);
    const auto threaded = grownEmbryo(4, 2, 9);
    ForceThreads::setCount(8);
    recomputeNormalsOnThreads(*threaded);
    for (const Case& c : cases) {
        c.change(*literal);
        c.change(*threaded);
        const std::string expected = errorOf([&] { literal->recomputeNormals(); });
        EXPECT_EQ(expected, errorOf([&] { recomputeNormalsOnThreads(*threaded); })) << c.name;
        expectSameNormals(*literal, *threaded, c.name);
    }
    ForceThreads::setCount(0);
}
