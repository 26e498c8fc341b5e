// Morphogen diffusion: exchange with resolved neighbours and parents, fading, clamping, sources,
// peaks and the source draws at the start of a step.
#include "growth/CellFixture.h"
#include "model/TestAncestor.h"
#include "model/TextError.h"
#include "model/random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
bool isNeighbour(const embryos& e, int cell, int other)
{
    for (short n : e.cell(cell).neighbors)
        if (n == other)
            return true;
    return false;
}
} // namespace

// In the first step the source gets its 255 only after the exchange, so its neighbours still hold
// 0. In the second, each neighbour has five neighbours of which one is the source, and gains 255 /
// (2.1 * 5) = 24.2857, which fades by 0.99 to 24.042858.
TEST(Diffusion, SourceSpreadsToItsNeighboursOnTheIcosahedron)
{
    auto e = loadIcosahedron(1);
    e->diffuse();
    const int s = e->sourceCell1;
    for (int i = 0; i < e->cellCount; ++i)
        EXPECT_EQ(e->cell(i).channel1, i == s ? 255.0f : 0.0f) << "cell " << i;

    e->diffuse();
    ASSERT_EQ(e->sourceCell1, s) << "a source stays while its lifetime lasts";
    for (int i = 0; i < e->cellCount; ++i) {
        const float expected = i == s ? 255.0f : isNeighbour(*e, s, i) ? 24.042858f : 0.0f;
        EXPECT_EQ(e->cell(i).channel1, expected) << "cell " << i;
    }
    EXPECT_EQ(e->diffuseColors[static_cast<std::size_t>(s)][0], 1.0f) << "the display follows the step";
}

// With equal values everywhere the differences cancel, and only the factor 0.99 is left. Lifetimes
// of 1 keep new sources from being drawn, and source cells of -1 keep any cell from being set to
// 255.
TEST(Diffusion, EvenNeighbourhoodOnlyFades)
{
    auto e = loadIcosahedron(1);
    e->lifetime1 = e->lifetime2 = e->lifetime3 = 1;
    e->sourceCell1 = e->sourceCell2 = e->sourceCell3 = -1;
    for (int i = 0; i < e->cellCount; ++i)
        e->cell(i).channel2 = 37.3f;
    e->diffuse();
    for (int i = 0; i < e->cellCount; ++i)
        EXPECT_EQ(e->cell(i).channel2, static_cast<float>(37.3f * 0.99)) << "cell " << i;
}

// The parents count in the degree as neighbours do: 255 from one parent gives 255 / (2.1 * 4) =
// 30.357, and 30.053572 after fading.
TEST(Diffusion, DependentCellAlsoExchangesWithItsParents)
{
    // Cell 0 sits on the edge from 1 to 2 and has neighbours 3 and 4: degree 4.
    auto e = handMadeEmbryo(5);
    e->cell(0).parent1 = 1;
    e->cell(0).parent2 = 2;
    e->cell(0).neighbors = {3, 4};
    for (int i = 1; i < 5; ++i)
        e->cell(i).neighbors = {0};
    e->cell(1).channel3 = 255.0f;
    e->diffuse();
    EXPECT_EQ(e->cell(0).channel3, 30.053572f);
}

// Each matching spouse replaces the neighbour by the midpoint at the same index. With spouses 1, 2
// one pass leads from 1 to 2 to 3. With spouses 2, 1 the first pass stops at 2, and only another
// pass finds the entry for 2 and reaches 3.
TEST(Diffusion, ResolveNeighbourFollowsSplitEdges)
{
    struct Case {
        const char* name;
        std::vector<short> spouses;
        std::vector<short> midpoints;
        short neighbour;
        short expected;
    };
    const Case cases[] = {
        {"no split edge", {}, {}, 1, 1},
        {"split once", {1}, {2}, 1, 2},
        {"split twice, in list order", {1, 2}, {2, 3}, 1, 3},
        {"split twice, second pass needed", {2, 1}, {3, 2}, 1, 3},
        {"other edge split", {4}, {5}, 1, 1},
    };
    for (const Case& c : cases) {
        auto e = handMadeEmbryo(6);
        e->cell(0).spouses = c.spouses;
        e->cell(0).midpoints = c.midpoints;
        EXPECT_EQ(e->resolveNeighbour(0, c.neighbour), c.expected) << c.name;
    }
}

TEST(Diffusion, SplitNeighbourEntryReadsTheCellOnTheEdge)
{
    // Cell 0 lists 1; the edge is split by 2 and that half again by 3: it exchanges with 3.
    auto e = handMadeEmbryo(4);
    e->cell(0).neighbors = {1};
    e->cell(0).spouses = {1, 2};
    e->cell(0).midpoints = {2, 3};
    for (int i = 1; i < 4; ++i)
        e->cell(i).neighbors = {0};
    // The three values differ so that the result tells which cell was read: 210 with degree 1
    // gives 210 / 2.1 = 100, and 99 after fading, while 100 or 50 would give about 47 or 24.
    e->cell(1).channel1 = 100.0f;
    e->cell(2).channel1 = 50.0f;
    e->cell(3).channel1 = 210.0f;
    e->diffuse();
    EXPECT_EQ(e->cell(0).channel1, static_cast<float>(static_cast<float>(210.0 / 2.1) * 0.99));
}

// Without clamping, cell 0 would go to about 255 + 2745 / 2.1 = 1562, and cell 2 to about -3000 +
// 3255 / 2.1 = -1450, before fading. The neighbour lists are one-way here: cell 2 reads cell 0,
// but cell 0 does not read cell 2.
TEST(Diffusion, ValuesStayWithinTheChannelRange)
{
    auto e = handMadeEmbryo(3);
    e->cell(0).neighbors = {1};
    e->cell(1).neighbors = {0};
    e->cell(2).neighbors = {0};
    e->cell(0).channel1 = 255.0f;
    e->cell(1).channel1 = 3000.0f; // far above the range, pulls cell 0 over 255
    e->cell(2).channel1 = -3000.0f;
    e->diffuse();
    EXPECT_EQ(e->cell(0).channel1, 255.0f);
    EXPECT_EQ(e->cell(2).channel1, 0.0f);
}

// The cells form a chain 0 - 1 - 2 with the source at one end. Cell 2 starts with a peak of 200
// above its value of 100, so a step that simply copied the value into the peak would lower it.
TEST(Diffusion, PeaksFollowOnlyTheRecordingStep)
{
    auto e = handMadeEmbryo(3);
    link(*e, 0, 1);
    link(*e, 1, 2);
    e->sourceCell1 = 0;
    e->cell(2).channel1 = 100.0f;
    e->cell(2).peak1 = 200.0f;

    e->diffuse();
    EXPECT_EQ(e->cell(0).peak1, 0.0f) << "diffuse leaves the peaks alone";
    EXPECT_EQ(e->cell(2).peak1, 200.0f);

    e->diffuseWithPeaks();
    EXPECT_EQ(e->cell(0).peak1, 255.0f) << "the source's peak is recorded too";
    EXPECT_EQ(e->cell(1).peak1, e->cell(1).channel1);
    EXPECT_GT(e->cell(1).peak1, 0.0f);
    EXPECT_EQ(e->cell(2).peak1, 200.0f) << "a peak is never lowered";
}

TEST(Diffusion, DueSourcesAreDrawnFirstInChannelOrder)
{
    // With all lifetimes run out: lifetime, threshold and source of channel 1, then 2, then 3.
    auto e = loadIcosahedron(5);
    e->lifetime2 = -3; // a lifetime long overdue still gives one draw
    seedRandom(77);
    // Draws ten values ahead and then seeds again. Nine are for the step to use, and the tenth
    // shows afterwards that it took no more.
    std::vector<int> r;
    for (int k = 0; k < 10; ++k)
        r.push_back(nextRandom());
    seedRandom(77);

    e->diffuse();
    const int n = e->cellCount;
    EXPECT_EQ(e->threshold1, r[1] % 65 + 16);
    // The threshold lies between 16 and 80, so the scaling factor runs from 1/65 to 1 and the
    // lifetime from 1 to 21. A draw giving 10 with threshold 48 makes 1 + 10 * 33 / 65 = 6,
    // because the integer division drops the rest.
    EXPECT_EQ(e->lifetime1, 1 + (r[0] % 20 + 1) * (e->threshold1 - 15) / 65);
    EXPECT_EQ(e->sourceCell1, r[2] % n);
    EXPECT_EQ(e->lifetime2, r[3] % 20 + 1);
    EXPECT_EQ(e->threshold2, r[4] % 30 + 51);
    EXPECT_EQ(e->sourceCell2, r[5] % n);
    EXPECT_EQ(e->lifetime3, r[6] % 20 + 1);
    EXPECT_EQ(e->threshold3, r[7] % 20 + 61);
    EXPECT_EQ(e->sourceCell3, r[8] % n);
    EXPECT_EQ(nextRandom(), r[9]) << "exactly nine draws";
}

// All three lifetimes have run out, yet only channel 1 takes its three draws, so the fourth value
// is the next one. The sources of the other two channels stay at -1.
TEST(Diffusion, WithoutTrianglesOnlyChannelOneIsRedrawn)
{
    auto e = handMadeEmbryo(2, 0);
    link(*e, 0, 1);
    e->lifetime1 = e->lifetime2 = e->lifetime3 = 0;
    seedRandom(3);
    std::vector<int> r;
    for (int k = 0; k < 4; ++k)
        r.push_back(nextRandom());
    seedRandom(3);
    e->diffuseWithPeaks();
    EXPECT_EQ(e->sourceCell1, r[2] % 2);
    EXPECT_EQ(e->sourceCell2, -1);
    EXPECT_EQ(e->sourceCell3, -1);
    EXPECT_EQ(nextRandom(), r[3]);
}

TEST(Diffusion, ClearMorphogensResetsValuesAndPeaks)
{
    auto e = loadIcosahedron(2);
    // Steps that record peaks come first, so that there are values, peaks and display colours to
    // clear.
    for (int k = 0; k < 3; ++k)
        e->diffuseWithPeaks();
    e->clearMorphogens();
    for (int i = 0; i < e->cellCount; ++i) {
        const CVertexStruct& c = e->cell(i);
        for (float v : {c.channel1, c.peak1, c.channel2, c.peak2, c.channel3, c.peak3})
            EXPECT_EQ(v, 0.0f) << "cell " << i;
        EXPECT_EQ(e->diffuseColors[static_cast<std::size_t>(i)], SbColor(0.0f, 0.0f, 0.0f));
    }
}
