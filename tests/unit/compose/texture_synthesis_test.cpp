// Texture synthesis: which embryos are photographed, where they stand in the picture, the size
// and row order of the texture image, and a texture left as it was when anything fails.
#include "ComposeFixtures.h"

#include "compose/BackgroundSelection.h"
#include "compose/TextureSynthesis.h"
#include "model/EmbryoFileError.h"
#include "model/random.h"

#include <gtest/gtest.h>

namespace {
// The paths the first 19 entries of a fresh selection order pick after seedRandom(seed).
std::vector<std::string> picksAfterSeed(uint32_t seed, const std::vector<std::string>& paths)
{
    // Leaves the generator just behind the shuffle's draws, so a caller's next nextRandom() is the
    // value that must follow one synthesis from the same seed.
    seedRandom(seed);
    const std::vector<int> order = selectionOrder(static_cast<int>(paths.size()));
    std::vector<std::string> picks;
    for (int k = 0; k < photographedEmbryos; ++k)
        picks.push_back(paths[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]);
    return picks;
}

// The mid grey background, about 128 in each component, fails the two upper limits of 60, so
// background pixels are not counted.
bool isRed(const unsigned char* p)
{
    return p[0] > 100 && p[1] < 60 && p[2] < 60;
}
} // namespace

TEST(TextureSynthesis, PhotographsTheFirstNineteenOfTheShuffleAndMovesTheGeneratorOn)
{
    const std::vector<std::string> paths = namedPaths(50);
    const std::vector<std::string> expected = picksAfterSeed(5, paths);
    const int nextAfterOne = nextRandom();

    HeldNode<SoTexture2> texture(new SoTexture2);
    RecordingShapes shapes;
    seedRandom(5);
    ASSERT_TRUE(synthesize(paths, *texture, 64, 64, shapes));
    EXPECT_EQ(expected, shapes.asked);
    EXPECT_EQ(nextAfterOne, nextRandom()) << "one synthesis draws 8 x 50 values";

    seedRandom(5);
    ASSERT_TRUE(synthesize(paths, *texture, 64, 64, shapes));
    ASSERT_TRUE(synthesize(paths, *texture, 64, 64, shapes));
    // The list of asked paths grows by 19 with each synthesis and stands at 57 here. The last 19
    // belong to the second call after the reseeding, which must go on from where the first left
    // the generator.
    const std::vector<std::string> second(shapes.asked.end() - photographedEmbryos, shapes.asked.end());
    EXPECT_NE(expected, second);

    // A count of 1 leaves room for a single holder, so a reference kept by the photograph scene
    // would show as 2 or more.
    for (SoSeparator* shape : shapes.made)
        EXPECT_EQ(1, shape->getRefCount()) << "the photograph scene still holds a shape";
}

TEST(TextureSynthesis, EmbryosStandInTheirPlacesOnGreyRowsFromTheBottom)
{
    // Place 8 is at the top centre of the crowd, place 11 at the bottom centre.
    const struct {
        int place;
        bool inUpperHalf;
    } cases[] = {{8, true}, {11, false}};
    const std::vector<std::string> paths = namedPaths(50);
    for (const auto& c : cases) {
        const std::vector<std::string> picks = picksAfterSeed(9, paths);
        HeldNode<SoTexture2> texture(new SoTexture2);
        RecordingShapes shapes;
        // Marks the one path that the shuffle puts at this place, so the red pixels tell where the
        // place lies. The seed below must be the one given to picksAfterSeed, or the marked path
        // could land elsewhere or not be picked.
        shapes.red.insert(picks[static_cast<std::size_t>(c.place)]);
        seedRandom(9);
        ASSERT_TRUE(synthesize(paths, *texture, 128, 128, shapes));

        const TextureImage image = imageOf(*texture);
        ASSERT_EQ(128 * 128 * 3, static_cast<int>(image.bytes.size()));
        int upper = 0;
        int lower = 0;
        // Row 0 is the bottom of the picture, so rows 64 to 127 are the upper half. A pixel's
        // three bytes start at (row * 128 + x) * 3; the first pixel of row 64 is at byte 24576 of
        // 49152.
        for (int row = 0; row < 128; ++row)
            for (int x = 0; x < 128; ++x)
                if (isRed(&image.bytes[static_cast<std::size_t>((row * 128 + x) * 3)]))
                    ++(row >= 64 ? upper : lower);
        EXPECT_GT(c.inUpperHalf ? upper : lower, 20) << "place " << c.place;
        EXPECT_EQ(0, c.inUpperHalf ? lower : upper) << "place " << c.place;
        // The first three bytes are the bottom left pixel, which no embryo covers; a rounding of
        // one step either way is accepted.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(128, image.bytes[static_cast<std::size_t>(i)], 1) << "the background is mid grey";
    }
}

// With sides as unequal as 16 and 1024, a swap of width and height anywhere on the way to the
// image would show.
TEST(TextureSynthesis, WidthAndHeightMayDiffer)
{
    HeldNode<SoTexture2> texture(new SoTexture2);
    RecordingShapes shapes;
    ASSERT_TRUE(synthesize(namedPaths(50), *texture, 16, 1024, shapes));
    const TextureImage image = imageOf(*texture);
    EXPECT_EQ(16, image.width);
    EXPECT_EQ(1024, image.height);
    EXPECT_EQ(3, image.components);
}

// Three ways to fail: a false result for a size that cannot be drawn, an exception from an embryo
// file, and an exception for a list that is too short. After each one the 1 x 1 image set at the
// start must still be there, in size and bytes.
TEST(TextureSynthesis, FailuresLeaveTheTextureAsItWas)
{
    HeldNode<SoTexture2> texture(new SoTexture2);
    const unsigned char before[3] = {1, 2, 3};
    texture.get()->image.setValue(SbVec2s(1, 1), 3, before);
    const TextureImage kept = imageOf(*texture);

    RecordingShapes recording;
    EXPECT_FALSE(synthesize(namedPaths(50), *texture, 20000, 16, recording)) << "no framebuffer that wide";
    EXPECT_EQ(kept, imageOf(*texture));

    std::vector<std::string> unreadable = backgroundFiles(50);
    // Breaks 25 of the 50 paths, so that a pick of 19 is all but certain to meet one, possibly
    // after some readable files.
    for (std::size_t i = 0; i < unreadable.size(); i += 2)
        unreadable[i] += ".missing";
    FreshEmbryoShapes files;
    EXPECT_THROW(synthesize(unreadable, *texture, 64, 64, files), EmbryoFileError);
    EXPECT_EQ(kept, imageOf(*texture));

    // Notes the first value after the seed and seeds again. If the call with 18 paths, one fewer
    // than a picture needs, drew anything before throwing, the last check would get a later value.
    seedRandom(3);
    const int firstDraw = nextRandom();
    seedRandom(3);
    EXPECT_THROW(synthesize(namedPaths(18), *texture, 64, 64, recording), TextError);
    EXPECT_EQ(kept, imageOf(*texture));
    EXPECT_EQ(firstDraw, nextRandom()) << "too short a list draws nothing";
}

TEST(TextureSynthesis, FilesReadOnceGiveTheSameTexturesAsFilesReadEachTime)
{
    const std::vector<std::string> paths = backgroundFiles();
    std::vector<TextureImage> images[2];
    CachedEmbryoShapes cached;
    FreshEmbryoShapes fresh;
    EmbryoShapes* sources[2] = {&fresh, &cached};
    for (int s = 0; s < 2; ++s) {
        // Seeding once for each source gives both the same picks. The rounds are not seeded again,
        // so the three textures of a source differ from each other.
        seedRandom(11);
        for (int round = 0; round < 3; ++round) {
            HeldNode<SoTexture2> texture(new SoTexture2);
            ASSERT_TRUE(synthesize(paths, *texture, 96, 64, *sources[s]));
            images[s].push_back(imageOf(*texture));
        }
    }
    EXPECT_TRUE(images[0] == images[1]);
    EXPECT_FALSE(images[0][0] == images[0][1]) << "each synthesis photographs other embryos";
    // 57 picks among 52 files: some files come back, and each is read once.
    EXPECT_LE(cached.filesRead(), paths.size());
}
