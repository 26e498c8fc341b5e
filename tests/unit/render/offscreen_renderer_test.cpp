// The offscreen renderer: what it draws, in which row order, and how it reports failure.
#include "RenderFixtures.h"

#include "render/OffscreenRenderer.h"
#include "render/scene/HeadlessView.h"

#include <Inventor/SbViewportRegion.h>

#include <gtest/gtest.h>

namespace {
// Draws small scenes into memory and checks the bytes that come back, three to a pixel, with row 0
// at the bottom of the picture. A HeadlessView turns a graph into the node that render draws; the
// picture is then read from getBuffer, and lastError holds the reason when render returns false.
// Where shapes are drawn, colours are counted over bands of rows or sampled at single pixels, so
// no stored reference picture is needed.
struct Counts {
    int red = 0;
    int green = 0;
};

Counts countRows(const std::vector<unsigned char>& buffer, int width, int firstRow, int endRow)
{
    Counts counts;
    // endRow is exclusive, so size / 2 can end one band and start the next: at size 64 the bands
    // are rows 0 to 31 and 32 to 63.
    for (int y = firstRow; y < endRow; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb p = pixelAt(buffer, width, x, y);
            counts.red += isRed(p);
            counts.green += isGreen(p);
        }
    return counts;
}
} // namespace

class OffscreenRendering : public ::testing::TestWithParam<int> {};

TEST_P(OffscreenRendering, TopOfTheSceneIsTheLastRowOnBlack)
{
    const int size = GetParam();
    SoSeparator* root = redAboveGreenRoot();
    HeadlessView view(root);
    OffscreenRenderer renderer;
    renderer.setViewportSize(size, size);
    ASSERT_TRUE(renderer.render(view.prepare(SbViewportRegion(size, size)))) << renderer.lastError();

    const std::vector<unsigned char>& buffer = renderer.getBuffer();
    // Rows carry no padding: size 64 gives 64 * 64 * 3 = 12288 bytes. The check is fatal because
    // the pixel reads below rely on that length.
    ASSERT_EQ(static_cast<std::size_t>(size) * size * 3, buffer.size());
    const Counts top = countRows(buffer, size, size / 2, size);
    const Counts bottom = countRows(buffer, size, 0, size / 2);
    // More than one percent must be red, which is over 40 of the 4096 pixels at size 64. Without
    // this lower bound an entirely black picture would pass the zero counts.
    EXPECT_GT(top.red, size * size / 100);
    EXPECT_EQ(0, top.green);
    EXPECT_GT(bottom.green, size * size / 100);
    EXPECT_EQ(0, bottom.red);
    EXPECT_TRUE(isBlack(pixelAt(buffer, size, 0, 0)));
    EXPECT_TRUE(isBlack(pixelAt(buffer, size, size - 1, size - 1)));
    EXPECT_TRUE(isRed(pixelAt(buffer, size, size / 2, size * 3 / 4)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OffscreenRendering, ::testing::Values(64, 512, 2500));

TEST(OffscreenRenderer, BackgroundColourFillsTheEmptyPicture)
{
    SoDB::init();
    auto* empty = new SoSeparator;
    // The reference keeps the node alive through any ref and unref pair made while rendering; the
    // unref at the end of the test deletes it.
    empty->ref();
    OffscreenRenderer renderer;
    renderer.setViewportSize(8, 4);
    renderer.setBackgroundColor(0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(renderer.render(empty)) << renderer.lastError();
    // The far corner of a picture 8 wide and 4 high; unequal sides would show up a mix-up of width
    // and height.
    const Rgb p = pixelAt(renderer.getBuffer(), 8, 7, 3);
    EXPECT_EQ(0, p.r);
    EXPECT_EQ(0, p.g);
    EXPECT_EQ(255, p.b);
    empty->unref();
}

TEST(OffscreenRenderer, ImpossibleSizesFailWithAReasonAndTheNextRenderWorks)
{
    SoSeparator* root = redAboveGreenRoot();
    HeadlessView view(root);
    OffscreenRenderer renderer;
    // Only the renderer's own size is impossible here; the view is still prepared for a valid 64
    // by 64 region each time.
    for (const auto& size : {std::pair<int, int>{0, 64}, {64, -1}, {100000, 64}}) {
        renderer.setViewportSize(size.first, size.second);
        EXPECT_FALSE(renderer.render(view.prepare(SbViewportRegion(64, 64))));
        EXPECT_FALSE(renderer.lastError().empty());
        EXPECT_TRUE(renderer.getBuffer().empty());
    }
    renderer.setViewportSize(64, 64);
    EXPECT_TRUE(renderer.render(view.prepare(SbViewportRegion(64, 64)))) << renderer.lastError();
    // A successful render must also clear the reason left by the failures above.
    EXPECT_TRUE(renderer.lastError().empty());
}

// Each renderer has its own GL context and cache id; drawing the same graph through both in turn
// must give the same picture, also after the graph's caches were built in the other context.
TEST(OffscreenRenderer, TwoRenderersOnOneSceneAgree)
{
    SoSeparator* root = redAboveGreenRoot();
    HeadlessView view(root);
    SoNode* scene = view.prepare(SbViewportRegion(128, 128));
    OffscreenRenderer first;
    OffscreenRenderer second;
    first.setViewportSize(128, 128);
    second.setViewportSize(128, 128);
    // From the second round on, each renderer draws a graph that the other one has drawn in
    // between.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(first.render(scene));
        ASSERT_TRUE(second.render(scene));
        EXPECT_EQ(first.getBuffer(), second.getBuffer()) << "round " << round;
    }
}
