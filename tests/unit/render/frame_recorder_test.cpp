// The recording half of the frame capture: a rendered scene reaches the movie upright and with
// red and green in their places, whatever the codec.
#include "AviProbe.h"
#include "RenderFixtures.h"

#include "render/FrameRecorder.h"
#include "render/MovieWriter.h"
#include "render/scene/HeadlessView.h"

#include <Inventor/SbViewportRegion.h>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// One frame of a red-above-green scene goes through HeadlessView, FrameRecorder and MovieWriter
// into a movie, which probeAvi decodes again for the colour checks. FixedCodec answers the
// writer's question about compression with the test's parameter, so no user is asked.
class FixedCodec : public CompressionChooser {
public:
    explicit FixedCodec(MovieCodec codec) : codec_(codec) {}
    bool chooseCompression(CompressionOptions& options) override
    {
        options.codec = codec_;
        return true;
    }

private:
    MovieCodec codec_;
};
} // namespace

class FrameRecorderCodecs : public ::testing::TestWithParam<MovieCodec> {};

TEST_P(FrameRecorderCodecs, RedAboveGreenStaysRedAboveGreen)
{
    QTemporaryDir dir;
    FixedCodec chooser(GetParam());
    MovieWriter writer;
    // The writer gets a pointer to the chooser, which is declared first and so outlives it.
    writer.setCompressionChooser(&chooser);
    writer.setFrameFormat(128, 96);
    writer.fileName = dir.filePath("embryo.3.avi").toStdString();
    ASSERT_EQ(0, writer.open(0)) << writer.lastError;

    SoSeparator* root = redAboveGreenRoot();
    HeadlessView view(root);
    FrameRecorder recorder(writer);
    ASSERT_TRUE(recorder.recordFrame(view.prepare(SbViewportRegion(128, 96)))) << recorder.lastError();
    // The movie has to be closed before it is probed, so that the file is complete.
    ASSERT_EQ(0, writer.close()) << writer.lastError;

    const AviStreamInfo info = probeAvi(writer.fileName);
    ASSERT_EQ(1u, info.frames.size());
    const std::vector<unsigned char>& frame = info.frames[0]; // top-down
    // Pixels are three bytes wide in rows of 128: at(64, 24) starts at byte (24 * 128 + 64) * 3 =
    // 9408.
    const auto at = [&frame](int x, int y) { return &frame[(static_cast<std::size_t>(y) * 128 + x) * 3]; };
    const unsigned char* upper = at(64, 96 / 4);
    const unsigned char* lower = at(64, 96 * 3 / 4);
    // Wide bounds leave room for lossy mjpeg, yet a flipped frame or swapped red and blue channels
    // would still fail.
    EXPECT_GT(upper[0], 180);
    EXPECT_LT(upper[1], 50);
    EXPECT_LT(upper[2], 50);
    EXPECT_GT(lower[1], 180);
    EXPECT_LT(lower[0], 50);
    EXPECT_LT(lower[2], 50);
}

INSTANTIATE_TEST_SUITE_P(Codecs, FrameRecorderCodecs, ::testing::Values(MovieCodec::raw, MovieCodec::mjpeg),
                         [](const auto& info) { return std::string(movieCodecName(info.param)); });
