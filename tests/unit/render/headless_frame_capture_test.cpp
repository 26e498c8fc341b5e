// The headless frame capture of a growth run: the coloured shape is the last child after
// every step, and recorded frames show the embryo upright in its channel colours.
#include "AviProbe.h"

#include "../model/TestAncestor.h"
#include "render/HeadlessFrameCapture.h"
#include "render/MovieWriter.h"

#include <Inventor/nodes/SoSeparator.h>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The display arrays are refreshed after the loop, not inside it, so that they take in the channel
// values set on all the cells.
std::unique_ptr<embryos> redIcosahedron()
{
    auto e = loadIcosahedron();
    for (int i = 0; i < e->cellCount; ++i)
        e->cell(i).channel1 = 255;
    e->refreshDisplayArrays();
    return e;
}

// Rows are packed without padding, so pixel (80, 60) of a frame 160 wide starts at byte (60 * 160
// + 80) * 3 = 29040. Nothing checks the range: x and y must lie inside the frame.
const unsigned char* pixel(const std::vector<unsigned char>& topDownRgb, int width, int x, int y)
{
    return &topDownRgb[(static_cast<std::size_t>(y) * width + x) * 3];
}
} // namespace

TEST(HeadlessFrameCapture, EveryCaptureReplacesTheShapeWithoutRecording)
{
    MovieWriter writer;
    HeadlessFrameCapture capture(writer);
    auto e = redIcosahedron();
    capture.showShape(*e);
    // Counted once the first shape is in place: if a capture appended its shape instead of
    // replacing the old one, the three captures below would raise 7 to 10.
    const int children = capture.root()->getNumChildren();
    EXPECT_EQ(7, children) << "six setting nodes and the shape";
    for (int step = 0; step < 3; ++step)
        EXPECT_TRUE(capture.captureFrame(*e, 0));
    EXPECT_EQ(children, capture.root()->getNumChildren());
    EXPECT_EQ(e->shapeRoot, capture.root()->getChild(children - 1));
    EXPECT_EQ(4, e->shapeRoot->getNumChildren()) << "built with material";
    EXPECT_EQ(0, writer.frameIndex);
}

TEST(HeadlessFrameCapture, RecordedFramesShowTheRedEmbryoCentredOnBlack)
{
    QTemporaryDir dir;
    MovieWriter writer;
    writer.setFrameFormat(163, 122); // 160 x 120
    writer.fileName = dir.filePath("embryo.1.avi").toStdString();
    HeadlessFrameCapture capture(writer);
    auto e = redIcosahedron();
    capture.showShape(*e);
    ASSERT_EQ(0, writer.open(0)) << writer.lastError;
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(capture.captureFrame(*e, 1)) << capture.lastError();
    EXPECT_EQ(4, writer.frameIndex);
    ASSERT_EQ(0, writer.close()) << writer.lastError;

    const AviStreamInfo info = probeAvi(writer.fileName);
    ASSERT_EQ(4u, info.frames.size());
    EXPECT_EQ(160, info.width);
    EXPECT_EQ(120, info.height);
    // The last of the four frames is examined, after the shape has been replaced several times.
    const std::vector<unsigned char>& frame = info.frames.back();
    int red = 0;
    int lit = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const unsigned char* p = pixel(frame, 160, x, y);
            if (p[0] + p[1] + p[2] == 0)
                continue;
            ++lit;
            // The comparison adds 0 or 1. A pixel of (200, 90, 90) counts as red because 200 >
            // 180, while (200, 100, 90) does not.
            red += p[0] > 2 * p[1] && p[0] > 2 * p[2];
        }
    // The embryo must cover more than 960 of the 19200 pixels, so an almost empty frame cannot
    // pass the colour check below with a handful of red pixels.
    EXPECT_GT(lit, 160 * 120 / 20);
    EXPECT_GT(red, lit * 8 / 10) << "cells of channel 1 show red";
    const unsigned char* centre = pixel(frame, 160, 80, 60);
    EXPECT_GT(centre[0], 100);
    for (const auto& corner : {std::pair<int, int>{0, 0}, {159, 0}, {0, 119}, {159, 119}}) {
        const unsigned char* p = pixel(frame, 160, corner.first, corner.second);
        EXPECT_EQ(0, p[0] + p[1] + p[2]) << corner.first << "," << corner.second;
    }
}
