// Movie recording off the growth's path. The growth hands each captured frame over as a snapshot
// of the embryo's display arrays; rendering threads, each with a rendering process of its own
// (its own scene library state, offscreen context and copy of the frame's scene), render and
// convert the frames (in a process whose GL has started, the threads share one scene library
// instead, each with its own context and scene); one writer thread appends them to the movie
// strictly in capture order. At most a fixed number of frames are held at once: a capture waits
// while the pipeline is full.
#pragma once

#include "render/scene/FrameScene.h"
#include "render/scene/FrameSnapshot.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MovieRenderProcess;
class MovieWriter;
class embryos;

class MoviePipeline {
public:
    // Makes a rendering process's scene; called in that process with coinLock() held. Null when
    // frames are drawn by the caller (submitDrawn).
    using SceneFactory = std::function<std::unique_ptr<FrameScene>()>;

    // Frames go to writer, which must be open and is used by the writer thread alone until
    // finish() returns. renderers < 1 takes defaultRenderers(). With a scene factory, no other
    // thread may use the scene library while the pipeline is made (its rendering processes start
    // as copies of this process).
    MoviePipeline(MovieWriter& writer, const SceneFactory& makeScene, int renderers);
    // Stops the threads; frames not yet written are dropped.
    ~MoviePipeline();
    MoviePipeline(const MoviePipeline&) = delete;
    MoviePipeline& operator=(const MoviePipeline&) = delete;

    // Takes a snapshot of the embryo's display arrays as the next frame, to be shown in the
    // rendering processes' own scenes through camera (their scenes' own camera when not given).
    // False, taking nothing, once an earlier frame has failed; lastError() then says why.
    bool submit(const embryos& embryo, const FrameCamera& camera = {});
    // The next frame is the scene as it is now, drawn on the calling thread (which owns the
    // scene and must not hold coinLock()) into one of the pipeline's own renderers; the
    // rendering threads finish, read back and convert it. For a pipeline made without a scene
    // factory, or with rendering processes, whose frames can be mixed with these. False as
    // submit() is, or when this frame cannot be drawn.
    bool submitDrawn(SoNode* scene);
    // Waits until every frame taken has been written, then stops the threads. False when a frame
    // failed: the frames before it are in the movie, none after it.
    bool finish();
    // The reason of the first failed frame, in capture order.
    std::string lastError() const;

    int renderers() const { return static_cast<int>(renderThreads_.size()); }
    // True when each rendering thread has a rendering process of its own, and every one started.
    bool rendersInProcesses() const;
    // The cores the recording keeps busy beside the growth when it renders in processes, for the
    // growth to leave them: one a rendering process (its thread here converts the frames while
    // the process waits, so the two take turns on one core) and one for the writer; 0 otherwise.
    int coresKeptBusy() const;
    // The most frames held at once (queued, rendering or waiting for their turn to be written).
    int peakFramesHeld() const;
    // The bound on the frames held, per rendering thread: one rendering, one waiting for the
    // writer, and room for the runs of short growth steps (diffusion) that come faster than
    // frames render, to be rendered during the longer force steps that follow, instead of
    // holding up the growth. For seed 42's mjpeg movie at 640 x 480 on 6 renderers, 24 a
    // renderer instead of 12 took the growth's wait for free frames from 0.65-0.79 s to
    // 0.45-0.58 s and the movie's peak memory from about 400 to 540 MB (12 instead of 6 had
    // taken the wait from about 1.1 s to 0.4 s with the slower conversion of then).
    static constexpr int framesHeldPerRenderer = 24;
    // Rendering threads when none are asked for: two fifths of the growth's threads, 1 to 8.
    static int defaultRenderers();
    // The rendering threads KELMORA_MOVIE_THREADS asks for: 0 records on the capturing thread,
    // -1 (unset or not a number) leaves the choice to defaultRenderers().
    static int configuredRenderers();

private:
    struct Slot;

    // The loop of rendering thread index.
    void render(int index, const SceneFactory& makeScene);
    void write();
    void stop();
    Slot& slot(long frame) const;
    // Waits for the next slot to be free; null once a frame has failed.
    Slot* nextFreeSlot(std::unique_lock<std::mutex>& lock);
    void queue(Slot& s, std::unique_lock<std::mutex>& lock);

    MovieWriter& writer_;
    std::vector<std::unique_ptr<Slot>> slots_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable rendered_;
    std::condition_variable written_;
    long submitted_ = 0;
    long nextToRender_ = 0;
    long nextToWrite_ = 0;
    int peakHeld_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    std::string error_;
    // The first frame the caller could not draw, known before the writer reaches it.
    std::string drawError_;
    // One for each rendering thread, when frames are snapshots.
    std::vector<std::unique_ptr<MovieRenderProcess>> processes_;
    std::vector<std::thread> renderThreads_;
    std::thread writeThread_;
};
