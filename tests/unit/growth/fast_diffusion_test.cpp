// The diffusion steps on the force threads against the literal step, bit for bit: channels, peaks
// and sources of every cell, on grown embryos with dependent cells and split edges, at several
// thread counts, several steps in a row on partners resolved once.
#include "growth/DiffusionStep.h"
#include "growth/DiffusionSteps.h"
#include "growth/ForceThreads.h"
#include "growth/GrownEmbryo.h"
#include "model/random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSameMorphogens(const embryos& expected, const embryos& actual, const std::string& where)
{
    ASSERT_EQ(expected.cellCount, actual.cellCount);
    EXPECT_EQ(expected.sourceCell1, actual.sourceCell1) << where;
    EXPECT_EQ(expected.sourceCell2, actual.sourceCell2) << where;
    EXPECT_EQ(expected.sourceCell3, actual.sourceCell3) << where;
    for (int i = 0; i < expected.cellCount; ++i) {
        const CVertexStruct& x = expected.cell(i);
        const CVertexStruct& y = actual.cell(i);
        const float xs[] = {x.channel1, x.peak1, x.channel2, x.peak2, x.channel3, x.peak3};
        const float ys[] = {y.channel1, y.peak1, y.channel2, y.peak2, y.channel3, y.peak3};
        for (int k = 0; k < 6; ++k)
            ASSERT_TRUE(sameBits(xs[k], ys[k]))
                << where << ", cell " << i << ", value " << k << ": " << xs[k] << " vs " << ys[k];
    }
    EXPECT_TRUE(expected.diffuseColors == actual.diffuseColors) << where;
}

// Cells that list a neighbour whose edge was split from their side: they exchange with another cell
// than the one listed.
int cellsWithSplitNeighbours(const embryos& e)
{
    int cells = 0;
    for (int i = 0; i < e.cellCount; ++i) {
        bool split = false;
        for (short n : e.cell(i).neighbors)
            split = split || e.resolveNeighbour(static_cast<short>(i), n) != n;
        cells += split;
    }
    return cells;
}
} // namespace

TEST(FastDiffusion, MatchesTheLiteralStepOnGrownEmbryos)
{
    struct Case {
        int divisions;
        int growthCycles;
    };
    // From a few hundred cells (one thread) to some ten thousand (many threads each).
    const Case cases[] = {{1, 4}, {2, 6}, {3, 6}, {4, 5}, {5, 4}};
    for (const Case& c : cases) {
        const auto literal = grownEmbryo(c.divisions, c.growthCycles, 11);
        const auto fast = grownEmbryo(c.divisions, c.growthCycles, 11);
        int dependents = 0;
        for (int i = 0; i < literal->cellCount; ++i)
            dependents += literal->cell(i).isDependent();
        ASSERT_GT(dependents, 0);
        ASSERT_GT(cellsWithSplitNeighbours(*literal), 0);
        for (int threads : {1, 3, 16}) {
            ForceThreads::setCount(threads);
            // As a growth runs them: the partners resolved once for all the steps.
            DiffusionSteps steps(*fast);
            for (int step = 0; step < 6; ++step) {
                const bool peaks = step % 2 == 1;
                // Every third step draws fresh sources, from the same generator state for both.
                if (step % 3 == 0)
                    for (embryos* e : {literal.get(), fast.get()})
                        e->lifetime1 = e->lifetime2 = e->lifetime3 = 0;
                seedRandom(static_cast<uint32_t>(100 * threads + step));
                referenceDiffusionStep(*literal, peaks);
                seedRandom(static_cast<uint32_t>(100 * threads + step));
                steps.step(peaks);
                expectSameMorphogens(*literal, *fast,
                                     std::to_string(literal->cellCount) + " cells, " + std::to_string(threads) +
                                         " threads, step " + std::to_string(step));
            }
        }
    }
    ForceThreads::setCount(0);
}

TEST(FastDiffusion, ClampsAsTheLiteralStepInEveryChannel)
{
    // Values far outside the channel range, negative zeros among them, so that every channel
    // has cells that end below 0 and above 255 after the first step.
    const auto literal = grownEmbryo(2, 6, 5);
    const auto fast = grownEmbryo(2, 6, 5);
    std::mt19937 values(3);
    std::uniform_real_distribution<float> wide(-900.0f, 1200.0f);
    for (int i = 0; i < literal->cellCount; ++i) {
        float v[3];
        for (int ch = 0; ch < 3; ++ch)
            v[ch] = (i + ch) % 7 == 0 ? -0.0f : wide(values);
        for (embryos* e : {literal.get(), fast.get()}) {
            CVertexStruct& c = e->cell(i);
            c.channel1 = v[0];
            c.channel2 = v[1];
            c.channel3 = v[2];
        }
    }
    for (int threads : {1, 16}) {
        ForceThreads::setCount(threads);
        DiffusionSteps steps(*fast);
        for (int step = 0; step < 3; ++step) {
            seedRandom(static_cast<uint32_t>(7 * threads + step));
            referenceDiffusionStep(*literal, true);
            seedRandom(static_cast<uint32_t>(7 * threads + step));
            steps.step(true);
            if (threads == 1 && step == 0) {
                int clamped[3][2] = {};
                for (int i = 0; i < literal->cellCount; ++i) {
                    const CVertexStruct& c = literal->cell(i);
                    const float v[] = {c.channel1, c.channel2, c.channel3};
                    for (int ch = 0; ch < 3; ++ch) {
                        clamped[ch][0] += v[ch] == 0.0f;
                        clamped[ch][1] += v[ch] == 255.0f;
                    }
                }
                for (int ch = 0; ch < 3; ++ch) {
                    ASSERT_GT(clamped[ch][0], 0) << "channel " << ch + 1;
                    ASSERT_GT(clamped[ch][1], 1) << "channel " << ch + 1;
                }
            }
            expectSameMorphogens(*literal, *fast, std::to_string(threads) + " threads, step " + std::to_string(step));
        }
    }
    ForceThreads::setCount(0);
}
