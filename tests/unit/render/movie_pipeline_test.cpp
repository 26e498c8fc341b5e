// The movie pipeline on its own: frames in capture order whatever thread renders them, a failed
// frame ends the movie at that frame with its reason, and the frames held stay bounded.
#include "AviProbe.h"

#include "../model/TestAncestor.h"
#include "render/HeadlessFrameCapture.h"
#include "render/MoviePipeline.h"
#include "render/MovieWriter.h"
#include "render/scene/FrameSnapshot.h"
#include "render/scene/GrowthFrameScene.h"

#include <Inventor/SbViewportRegion.h>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The icosahedron turned a little further and coloured a little redder at every step, so that
// every frame differs from the one before.
void step(embryos& e, int n)
{
    const float angle = 0.05f * static_cast<float>(n);
    for (int i = 0; i < e.cellCount; ++i) {
        CVertexStruct& c = e.cell(i);
        const float x = c.x;
        c.x = x * std::cos(angle) - c.z * std::sin(angle);
        c.z = x * std::sin(angle) + c.z * std::cos(angle);
        c.channel1 = static_cast<float>((n * 20 + i * 7) % 256);
    }
    e.refreshDisplayArrays();
}

void openMovie(MovieWriter& writer, const std::string& path)
{
    writer.setFrameFormat(96, 72);
    writer.fileName = path;
    ASSERT_EQ(0, writer.open(0)) << writer.lastError;
}

// The growth scene, except that a snapshot of an embryo with no cells has no scene to render.
class FailingOnEmpty : public FrameScene {
public:
    SoNode* show(const FrameView& frame, const SbViewportRegion& viewport) override
    {
        if (frame.cellCount == 0)
            return nullptr;
        return scene_.show(frame, viewport);
    }

private:
    GrowthFrameScene scene_;
};
} // namespace

namespace {
struct PipelineCase {
    int renderers;
    // Scenes drawn by the capturing thread (as the desktop's view is) and finished on the
    // rendering threads, instead of snapshots shown in the renderers' own scenes.
    bool drawnHere;
};

// Records frames through a pipeline into path; the test fails unless every frame was written.
void recordPipelined(const std::string& path, PipelineCase c, int frames, bool expectProcesses)
{
    MovieWriter writer;
    openMovie(writer, path);
    // Made before the rendering threads start: they may change scenes of their own meanwhile.
    GrowthFrameScene here;
    MoviePipeline::SceneFactory factory;
    if (!c.drawnHere)
        factory = [] { return std::make_unique<GrowthFrameScene>(); };
    MoviePipeline pipeline(writer, factory, c.renderers);
    EXPECT_EQ(c.renderers, pipeline.renderers());
    EXPECT_EQ(expectProcesses, pipeline.rendersInProcesses());
    const SbViewportRegion viewport(96, 72);
    FrameSnapshot snapshot;
    auto e = loadIcosahedron();
    for (int n = 0; n < frames; ++n) {
        step(*e, n);
        if (c.drawnHere) {
            snapshot.take(*e);
            ASSERT_TRUE(pipeline.submitDrawn(here.show(snapshot, viewport))) << pipeline.lastError();
        } else {
            ASSERT_TRUE(pipeline.submit(*e)) << pipeline.lastError();
        }
    }
    ASSERT_TRUE(pipeline.finish()) << pipeline.lastError();
    EXPECT_EQ(frames, writer.frameIndex);
    EXPECT_LE(pipeline.peakFramesHeld(), MoviePipeline::framesHeldPerRenderer * c.renderers)
        << "frames held stay bounded";
    ASSERT_EQ(0, writer.close()) << writer.lastError;
}
} // namespace

TEST(MoviePipeline, FramesFromManyThreadsDecodeToTheSerialRecordingInOrder)
{
    QTemporaryDir dir;
    constexpr int frames = 40;
    // Rendering processes start as copies of this one, so they are made while it has not yet
    // rendered anything itself; afterwards the rendering threads share the scene library.
    const std::vector<PipelineCase> inProcesses{{1, false}, {3, false}, {5, false}};
    const std::vector<PipelineCase> inThreads{{3, false}, {3, true}};
    std::vector<std::string> movies;
    for (const PipelineCase& c : inProcesses) {
        movies.push_back(dir.filePath(QString("processes%1.avi").arg(c.renderers)).toStdString());
        recordPipelined(movies.back(), c, frames, true);
    }

    MovieWriter serialWriter;
    openMovie(serialWriter, dir.filePath("serial.avi").toStdString());
    {
        HeadlessFrameCapture capture(serialWriter);
        auto e = loadIcosahedron();
        capture.showShape(*e);
        for (int n = 0; n < frames; ++n) {
            step(*e, n);
            ASSERT_TRUE(capture.captureFrame(*e, 1)) << capture.lastError();
        }
    }
    ASSERT_EQ(0, serialWriter.close()) << serialWriter.lastError;

    for (const PipelineCase& c : inThreads) {
        movies.push_back(dir.filePath(QString("threads%1%2.avi").arg(c.renderers).arg(c.drawnHere)).toStdString());
        recordPipelined(movies.back(), c, frames, false);
    }

    const AviStreamInfo expected = probeAvi(serialWriter.fileName);
    ASSERT_EQ(static_cast<std::size_t>(frames), expected.frames.size());
    for (const std::string& movie : movies) {
        const AviStreamInfo actual = probeAvi(movie);
        ASSERT_EQ(expected.frames.size(), actual.frames.size()) << movie;
        for (int n = 0; n < frames; ++n)
            ASSERT_TRUE(expected.frames[n] == actual.frames[n]) << "frame " << n << " of " << movie;
    }
}

TEST(MoviePipeline, AFailedFrameEndsTheMovieThereWithItsReason)
{
    QTemporaryDir dir;
    MovieWriter writer;
    openMovie(writer, dir.filePath("failed.avi").toStdString());
    MoviePipeline pipeline(
        writer, [] { return std::make_unique<FailingOnEmpty>(); }, 3);
    auto e = loadIcosahedron();
    embryos empty;
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(pipeline.submit(*e));
    ASSERT_TRUE(pipeline.submit(empty)) << "the failure is found on a rendering thread";
    // The growth learns of the failure at a later capture and stops there.
    bool refused = false;
    for (int n = 0; n < 200 && !refused; ++n)
        refused = !pipeline.submit(*e);
    EXPECT_FALSE(pipeline.finish());
    EXPECT_EQ("Offscreen rendering failed: there is no scene to render.", pipeline.lastError());
    EXPECT_TRUE(refused) << "captures after a failed frame are refused";
    EXPECT_EQ(4, writer.frameIndex) << "the frames before the failed one, none after it";
}

TEST(MoviePipeline, DestroyedUnfinishedItLeavesTheWriterUsable)
{
    QTemporaryDir dir;
    MovieWriter writer;
    openMovie(writer, dir.filePath("dropped.avi").toStdString());
    auto e = loadIcosahedron();
    {
        MoviePipeline pipeline(
            writer, [] { return std::make_unique<GrowthFrameScene>(); }, 2);
        for (int n = 0; n < 10; ++n)
            ASSERT_TRUE(pipeline.submit(*e));
    }
    EXPECT_LE(writer.frameIndex, 10);
    writer.discard();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("dropped.avi")));
}
