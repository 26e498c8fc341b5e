// The fast repulsion kernel against the literal one: every lane width the processor has, one and
// several threads, on random clouds, grown embryos and nearly coincident cells; and whole force
// steps of every kind with either kernel. Everything must agree to the bit.
#include "growth/CellFixture.h"
#include "growth/FastRepulsion.h"
#include "growth/ForceStepKinds.h"
#include "growth/ForceThreads.h"
#include "growth/RepulsionKernel.h"
#include "model/TestAncestor.h"
#include "model/embryos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
const RepulsionLanes everyLanes[] = {RepulsionLanes::sse2, RepulsionLanes::avx2, RepulsionLanes::avx512};
const int threadCounts[] = {1, 2, 3, 16};

const char* lanesName(RepulsionLanes lanes)
{
    switch (lanes) {
    case RepulsionLanes::avx512:
        return "avx512";
    case RepulsionLanes::avx2:
        return "avx2";
    case RepulsionLanes::sse2:
        break;
    }
    return "sse2";
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Result {
    std::vector<CVector> push;
    float minDist;
};

// A push value no kernel writes, to see that non-taking-part cells are left alone.
const CVector untouched(-7.0, 11.0, 0.125);

Result runKernel(const RepulsionInput& input, float minDist,
                 const std::function<float(const RepulsionInput&, CVector*, float)>& kernel)
{
    Result r{std::vector<CVector>(static_cast<std::size_t>(input.cellCount), untouched), 0.0f};
    r.minDist = kernel(input, r.push.data(), minDist);
    return r;
}

void expectSameResult(const Result& expected, const Result& actual, int cellCount, const std::string& where)
{
    EXPECT_TRUE(sameBits(expected.minDist, actual.minDist))
        << where << ": minDist " << expected.minDist << " vs " << actual.minDist;
    int mismatches = 0;
    for (int i = 0; i < cellCount && mismatches < 3; ++i) {
        const CVector& e = expected.push[static_cast<std::size_t>(i)];
        const CVector& a = actual.push[static_cast<std::size_t>(i)];
        if (!sameBits(e.x, a.x) || !sameBits(e.y, a.y) || !sameBits(e.z, a.z)) {
            ++mismatches;
            ADD_FAILURE() << where << ": cell " << i << " push (" << e.x << ", " << e.y << ", " << e.z << ") vs ("
                          << a.x << ", " << a.y << ", " << a.z << ")";
        }
    }
}

// Compares the fast kernel in every configuration with the reference on one input.
void expectSameAsReference(const RepulsionInput& input, const std::string& what)
{
    const Result expected = runKernel(input, 32000.0f, referenceRepulsion);
    for (RepulsionLanes lanes : everyLanes) {
        if (!lanesSupported(lanes))
            continue;
        for (int threads : threadCounts) {
            const Result actual = runKernel(input, 32000.0f, [&](const RepulsionInput& in, CVector* push, float m) {
                return fastRepulsionWith(in, push, m, lanes, threads);
            });
            expectSameResult(expected, actual, input.cellCount,
                             what + ", " + lanesName(lanes) + ", " + std::to_string(threads) + " threads");
        }
    }
}

// Cells scattered uniformly in a cube; some made dependent on random parents, close to them.
std::vector<CVertexStruct> cloud(int count, float extent, double dependentShare, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-extent, extent);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::vector<CVertexStruct> cells(static_cast<std::size_t>(count));
    for (CVertexStruct& c : cells) {
        c.x = coordinate(random);
        c.y = coordinate(random);
        c.z = coordinate(random);
    }
    if (count < 3)
        return cells;
    std::uniform_int_distribution<int> anyCell(0, count - 1);
    for (int i = 0; i < count; ++i) {
        if (share(random) >= dependentShare)
            continue;
        CVertexStruct& c = cells[static_cast<std::size_t>(i)];
        int a = anyCell(random), b = anyCell(random);
        while (a == i)
            a = anyCell(random);
        while (b == i || b == a)
            b = anyCell(random);
        c.parent1 = static_cast<short>(a);
        c.parent2 = static_cast<short>(b);
        const CVertexStruct& p = cells[static_cast<std::size_t>(a)];
        c.x = p.x + 0.01f;
        c.y = p.y;
        c.z = p.z - 0.02f;
    }
    return cells;
}

std::vector<unsigned char> someTakePart(int count, double share, unsigned seed)
{
    std::mt19937 random(seed);
    std::bernoulli_distribution takes(share);
    std::vector<unsigned char> part(static_cast<std::size_t>(count));
    for (unsigned char& p : part)
        p = takes(random) ? 1 : 0;
    return part;
}

RepulsionInput inputOf(const std::vector<CVertexStruct>& cells, float radiusSquared, float kk,
                       const unsigned char* takesPart = nullptr)
{
    RepulsionInput input;
    input.cells = cells.data();
    input.cellCount = static_cast<int>(cells.size());
    input.radiusSquared = radiusSquared;
    input.kk = kk;
    input.takesPart = takesPart;
    return input;
}

// The icosahedron divided whole `divisions` times and relaxed with the reference kernel, then
// grown by threshold growth cycles, which leave dependent cells on partly split edges.
std::unique_ptr<embryos> grownEmbryo(int divisions, int growthCycles, unsigned seed,
                                     RepulsionKernel growWith = referenceRepulsion)
{
    setRepulsionKernel(growWith);
    auto e = loadIcosahedron(static_cast<int>(seed));
    e->cycleCount = 1;
    for (int d = 0; d < divisions; ++d) {
        e->divideAll();
        for (int s = 0; s < 3; ++s)
            e->relaxForces();
    }
    for (int c = 0; c < growthCycles; ++c) {
        ++e->cycleCount;
        e->thresholdGrowth();
        for (int s = 0; s < 3; ++s)
            e->relaxForces();
        for (int d = 0; d < 8; ++d)
            e->diffuse();
    }
    e->recomputeNormals();
    return e;
}

std::vector<CVertexStruct> cellsOf(const embryos& e)
{
    return std::vector<CVertexStruct>(e.cells.get(), e.cells.get() + e.cellCount);
}
} // namespace

TEST(FastRepulsion, MatchesTheReferenceOnRandomClouds)
{
    struct Case {
        int cells;
        float extent;
        float radiusSquared;
        double dependentShare;
        double takesPartShare;
    };
    // Sizes around the lane and block widths; clouds where every pair repels and where few do.
    const Case cases[] = {
        {1, 1.0f, 2.0f, 0.0, 1.0},    {2, 0.5f, 2.0f, 0.0, 1.0},        {3, 0.5f, 2.0f, 0.5, 1.0},
        {7, 0.5f, 2.0f, 0.3, 1.0},    {63, 0.6f, 2.0f, 0.2, 1.0},       {64, 0.6f, 2.0f, 0.2, 1.0},
        {65, 0.6f, 2.0f, 0.2, 0.5},   {129, 0.7f, 2.0f, 0.1, 1.0},      {700, 0.8f, 2.0f, 0.1, 0.7},
        {700, 3.0f, 0.25f, 0.1, 1.0}, {1500, 4.0f, 0.0625f, 0.05, 0.6}, {2000, 0.9f, 2.0f, 0.05, 1.0},
        {300, 2.0f, 2.0f, 0.0, 0.0},  {2000, 0.9f, 2.0f, 0.05, 0.02},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        const std::vector<CVertexStruct> cells = cloud(c.cells, c.extent, c.dependentShare, ++seed);
        const std::vector<unsigned char> part = someTakePart(c.cells, c.takesPartShare, ++seed);
        const unsigned char* takesPart = c.takesPartShare < 1.0 ? part.data() : nullptr;
        expectSameAsReference(inputOf(cells, c.radiusSquared, 2.828427f, takesPart),
                              "cloud of " + std::to_string(c.cells) + " cells, R2 " + std::to_string(c.radiusSquared));
    }
}

TEST(FastRepulsion, MatchesTheReferenceOnGrownEmbryos)
{
    struct Case {
        int divisions;
        int growthCycles;
    };
    for (const Case& c : {Case{1, 0}, Case{1, 4}, Case{2, 6}, Case{3, 3}, Case{4, 2}}) {
        const auto e = grownEmbryo(c.divisions, c.growthCycles, 7u + static_cast<unsigned>(c.growthCycles));
        const std::vector<CVertexStruct> cells = cellsOf(*e);
        int dependents = 0;
        for (const CVertexStruct& c : cells)
            dependents += c.isDependent() ? 1 : 0;
        const float k = static_cast<float>(std::pow(static_cast<double>(e->triangles.size()) / 20.0, 0.75));
        const float kk = static_cast<float>(static_cast<double>(k) * k);
        const std::vector<unsigned char> part = someTakePart(e->cellCount, 0.5, 99u);
        const std::string what =
            std::to_string(e->cellCount) + "-cell embryo with " + std::to_string(dependents) + " dependents";
        for (float radiusSquared : {2.0f, 0.25f, 0.0625f}) {
            expectSameAsReference(inputOf(cells, radiusSquared, kk), what + ", R2 " + std::to_string(radiusSquared));
            expectSameAsReference(inputOf(cells, radiusSquared, kk, part.data()), what + ", half taking part");
        }
    }
}

TEST(FastRepulsion, MatchesTheReferenceOnNearlyCoincidentCells)
{
    struct Case {
        const char* name;
        std::vector<float> xyz;
    };
    const float tiny = 1e-20f;
    const Case cases[] = {
        // Distances of one unit in the last place, with zero components in e both ways.
        {"one ulp apart",
         {0.5f, 0.25f, 1.0f, std::nextafter(0.5f, 1.0f), 0.25f, 1.0f, 0.5f, 0.25f, std::nextafter(1.0f, 2.0f)}},
        // Opposite zeros: +0 - (-0) and -0 - (+0) are zeros of opposite sign.
        {"signed zeros", {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, 0.3f, 0.0f, 0.0f, -0.4f}},
        // Exactly on the radius: d2 = R2 does not repel.
        {"on the radius", {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f}},
        // w underflows to zero: the terms are infinite.
        {"underflowing w", {0.0f, 0.0f, 0.0f, tiny, 0.0f, 0.0f, 0.7f, 0.1f, 0.0f}},
        // Two cells on the same spot: the terms are NaN.
        {"same spot", {0.2f, 0.3f, 0.4f, 0.2f, 0.3f, 0.4f, 0.9f, 0.3f, 0.4f}},
        // Positions that are not finite never repel, whatever the other cells of their group do.
        {"not finite",
         {INFINITY, 0.1f, 0.2f, -INFINITY, 0.1f, 0.2f, 0.3f, NAN, 0.1f, INFINITY, INFINITY, INFINITY, 0.1f, 0.2f,
          -INFINITY}},
    };
    for (const Case& c : cases) {
        // The few cells of the case amid a cloud, so that they fall into different lanes and blocks.
        std::vector<CVertexStruct> cells = cloud(150, 0.8f, 0.1, 5u);
        for (std::size_t k = 0; k < c.xyz.size() / 3; ++k) {
            CVertexStruct& cell = cells[k * 67 % cells.size()];
            cell.x = c.xyz[3 * k];
            cell.y = c.xyz[3 * k + 1];
            cell.z = c.xyz[3 * k + 2];
        }
        expectSameAsReference(inputOf(cells, 2.0f, 1.0f), c.name);
    }
}

TEST(FastRepulsion, MatchesTheReferenceWhereWLeavesTheReciprocalsRange)
{
    // The terms share one reciprocal of w only where every counted w of a cell group lies in
    // [2^-100, 2^100]; these spring constants put w of a cloud's pairs on both sides of either
    // bound, among subnormal floats and past the largest float, so groups of both kinds and
    // groups with a single stray lane occur.
    const float springSquares[] = {0x1p-100f, 0x1p-98f, 1e-38f, 1e-44f, 0x1p99f, 0x1p100f, 3e38f};
    const std::vector<CVertexStruct> cells = cloud(300, 0.8f, 0.1, 77u);
    const std::vector<unsigned char> part = someTakePart(300, 0.7, 78u);
    for (float kk : springSquares) {
        expectSameAsReference(inputOf(cells, 2.0f, kk), "kk " + std::to_string(kk));
        expectSameAsReference(inputOf(cells, 2.0f, kk, part.data()), "kk " + std::to_string(kk) + ", some taking part");
    }
}

TEST(FastRepulsion, MatchesTheReferenceWhereGroupsOfCellsAreJustWithinOrPastTheRadius)
{
    // Runs of cells along a line in a slanting direction, each run a little over the radius
    // from the next, so that most groups of cells are far from most others and the closest pair
    // of two neighbouring runs decides whether their groups repel at all. The radius is set to
    // that pair's squared distance and to the floats on either side of it: the pair then does
    // not count, or counts, or all but touches.
    const float direction[3] = {0.48f, -0.6f, 0.64f};
    struct Case {
        int cellsPerRun;
        int runs;
        float spacing;
    };
    const Case cases[] = {{1, 90, 1.0f}, {3, 40, 1.05f}, {4, 33, 1.2f}, {8, 20, 1.1f}, {13, 12, 1.3f}};
    for (const Case& c : cases) {
        std::vector<CVertexStruct> cells(static_cast<std::size_t>(c.cellsPerRun * c.runs));
        for (int run = 0; run < c.runs; ++run) {
            for (int k = 0; k < c.cellsPerRun; ++k) {
                // The runs alternate in direction, so that a run's first cell is not always its lowest.
                const float along = run * c.spacing + (run % 2 ? 0.1f - 0.02f * k : 0.02f * k);
                CVertexStruct& cell = cells[static_cast<std::size_t>(run * c.cellsPerRun + k)];
                cell.x = 1.0f + along * direction[0];
                cell.y = -2.0f + along * direction[1];
                cell.z = 0.5f + along * direction[2];
            }
        }
        // The closest pair of runs 5 and 6.
        const auto squaredDistance = [&](int i, int j) {
            const CVertexStruct& a = cells[static_cast<std::size_t>(i)];
            const CVertexStruct& b = cells[static_cast<std::size_t>(j)];
            const double ex = static_cast<double>(a.x) - b.x;
            const double ey = static_cast<double>(a.y) - b.y;
            const double ez = static_cast<double>(a.z) - b.z;
            return static_cast<float>(ex * ex + ey * ey + ez * ez);
        };
        float closest = INFINITY;
        for (int i = 5 * c.cellsPerRun; i < 6 * c.cellsPerRun; ++i) {
            for (int j = 6 * c.cellsPerRun; j < 7 * c.cellsPerRun; ++j)
                closest = std::min(closest, squaredDistance(i, j));
        }
        for (float radiusSquared :
             {std::nextafter(closest, 0.0f), closest, std::nextafter(closest, INFINITY), closest * 1.0001f}) {
            expectSameAsReference(inputOf(cells, radiusSquared, 2.25f),
                                  std::to_string(c.cellsPerRun) + " cells a run, R2 " + std::to_string(radiusSquared));
        }
    }
}

namespace {
std::vector<float> stepTrail(const ForceStepKind& kind, unsigned cycleCount, RepulsionKernel kernel, int divisions = 2)
{
    // The larger embryos are grown with the fast kernel, which the smaller ones check.
    auto e = grownEmbryo(divisions, 3, 21u, divisions > 2 ? fastRepulsion : referenceRepulsion);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> peak(0.0f, 120.0f);
    for (int i = 0; i < e->cellCount; ++i) {
        CVertexStruct& c = e->cell(i);
        c.peak1 = peak(random);
        c.peak2 = peak(random) * 0.3f;
        c.peak3 = peak(random) * 0.5f;
    }
    e->threshold1 = e->threshold2 = e->threshold3 = 100.0f;
    e->cycleCount = cycleCount;
    setRepulsionKernel(kernel);
    std::vector<float> trail;
    for (int s = 0; s < 4; ++s) {
        e->recomputeNormals();
        kind.step(*e);
        trail.push_back(e->springConstant);
        for (int i = 0; i < e->cellCount; ++i) {
            trail.push_back(e->cell(i).x);
            trail.push_back(e->cell(i).y);
            trail.push_back(e->cell(i).z);
        }
    }
    setRepulsionKernel(referenceRepulsion);
    return trail;
}
} // namespace

TEST(FastRepulsion, ForceStepsOfEveryKindMoveCellsExactlyAsWithTheReference)
{
    for (const ForceStepKind& kind : forceStepKinds) {
        for (unsigned cycleCount : {10u, 600u}) {
            const std::vector<float> expected = stepTrail(kind, cycleCount, referenceRepulsion);
            const std::vector<float> actual = stepTrail(kind, cycleCount, fastRepulsion);
            ASSERT_EQ(expected.size(), actual.size());
            EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)))
                << kind.name << " at cycle " << cycleCount;
        }
    }
}

TEST(FastRepulsion, MatchesTheReferenceWithEveryCutAndSpread)
{
    // Wavefront only, full rows only and mixes, with dependents and cells that do not take part;
    // sizes on and around block boundaries, and one where the last block is nearly empty.
    struct Case {
        int cells;
        double takesPartShare;
    };
    const Case cases[] = {{40, 1.0}, {257, 0.6}, {320, 1.0}, {641, 0.8}, {1100, 0.9}};
    unsigned seed = 40;
    for (const Case& c : cases) {
        const std::vector<CVertexStruct> cells = cloud(c.cells, 0.7f, 0.15, ++seed);
        const std::vector<unsigned char> part = someTakePart(c.cells, c.takesPartShare, ++seed);
        const RepulsionInput input = inputOf(cells, 2.0f, 2.25f, c.takesPartShare < 1.0 ? part.data() : nullptr);
        const Result expected = runKernel(input, 32000.0f, referenceRepulsion);
        const int blocks = repulsionBlocks(c.cells);
        for (int sharedRows : {0, 1, blocks / 2, blocks - 1, blocks}) {
            for (int workers : {1, 2, 5, 16}) {
                FastRepulsionPlan plan;
                plan.sharedRows = std::max(0, sharedRows);
                plan.workers = workers;
                for (RepulsionLanes lanes : everyLanes) {
                    if (!lanesSupported(lanes))
                        continue;
                    const Result actual =
                        runKernel(input, 32000.0f, [&](const RepulsionInput& in, CVector* push, float m) {
                            return fastRepulsionPlanned(in, push, m, lanes, plan);
                        });
                    expectSameResult(expected, actual, c.cells,
                                     std::to_string(c.cells) + " cells, " + std::to_string(plan.sharedRows) +
                                         " wavefront rows, " + std::to_string(workers) + " workers, " +
                                         lanesName(lanes));
                }
            }
        }
    }
}

TEST(FastRepulsion, OneThreadComputesEveryPairTermOnce)
{
    // Full rows compute each of their terms a second time; only threads left idle pay for them.
    for (int cells : {1, 100, 1000, 5000, 30000}) {
        const FastRepulsionPlan plan = fastRepulsionPlan(cells, 1);
        EXPECT_EQ(1, plan.workers) << cells;
        EXPECT_EQ(repulsionBlocks(cells), plan.sharedRows) << cells;
    }
}

TEST(FastRepulsion, PassesWhereFewCellsTakePartAreFullRowsOnly)
{
    // The wavefront's tiles work on every pair, the full rows only on the cells taking part.
    for (int cells : {1000, 4779, 30000}) {
        for (int threads : {1, 15}) {
            EXPECT_EQ(0, fastRepulsionPlan(cells, threads, 0.02).sharedRows) << cells << " cells, " << threads;
            EXPECT_LT(0, fastRepulsionPlan(cells, threads, 1.0).sharedRows) << cells << " cells, " << threads;
        }
    }
}

TEST(FastRepulsion, ForceStepsMoveCellsAlikeOnAnyNumberOfThreads)
{
    // Large enough that the per-cell forces are spread over the threads too.
    for (const ForceStepKind& kind : forceStepKinds) {
        ForceThreads::setCount(1);
        const std::vector<float> expected = stepTrail(kind, 10u, fastRepulsion, 4);
        for (int threads : {2, 7, 16}) {
            ForceThreads::setCount(threads);
            const std::vector<float> actual = stepTrail(kind, 10u, fastRepulsion, 4);
            ASSERT_EQ(expected.size(), actual.size());
            EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)))
                << kind.name << " on " << threads << " threads";
        }
    }
    ForceThreads::setCount(0);
}
