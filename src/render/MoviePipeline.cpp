#include "render/MoviePipeline.h"

#include "growth/ForceThreads.h"
#include "render/AviEncoder.h"
#include "render/MovieRenderProcess.h"
#include "render/MovieWriter.h"
#include "render/OffscreenRenderer.h"
#include "render/RenderLauncher.h"
#include "render/scene/CoinLock.h"
#include "render/scene/FrameSnapshot.h"

#include <Inventor/SbViewportRegion.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <pthread.h>

struct MoviePipeline::Slot {
    enum class State { free, queued, rendering, rendered, failed };
    State state = State::free;
    FrameSnapshot snapshot;
    // A frame drawn by the caller, read back by a rendering thread.
    std::unique_ptr<OffscreenRenderer> drawn;
    bool isDrawn = false;
    AviFrame frame;
    std::string error;
};

MoviePipeline::MoviePipeline(MovieWriter& writer, const SceneFactory& makeScene, int renderers) : writer_(writer)
{
    if (renderers < 1)
        renderers = defaultRenderers();
    slots_.resize(static_cast<std::size_t>(renderers) * framesHeldPerRenderer);
    for (auto& s : slots_)
        s = std::make_unique<Slot>();
    // Every process is started before any thread of the pipeline runs: each starts with a copy of
    // this process, which must not be in the middle of changing a scene. A process whose GL has
    // started cannot be copied that way: the launcher starts its processes, or else its rendering
    // threads share the scene library.
    if (makeScene && (RenderLauncher::running() || !OffscreenRenderer::glStartedInProcess()))
        for (int i = 0; i < renderers; ++i)
            processes_.push_back(std::make_unique<MovieRenderProcess>(makeScene, writer_.frameFormat.width,
                                                                      writer_.frameFormat.height, processes_));
    for (int i = 0; i < renderers; ++i)
        renderThreads_.emplace_back([this, i, makeScene] { render(i, makeScene); });
    writeThread_ = std::thread([this] { write(); });
}

MoviePipeline::~MoviePipeline()
{
    stop();
}

bool MoviePipeline::rendersInProcesses() const
{
    return !processes_.empty() &&
           std::all_of(processes_.begin(), processes_.end(), [](const auto& process) { return process->started(); });
}

int MoviePipeline::coresKeptBusy() const
{
    return rendersInProcesses() ? renderers() + 1 : 0;
}

int MoviePipeline::defaultRenderers()
{
    // Two fifths of the growth's threads (the cores this process may use, or what --threads and
    // KELMORA_THREADS give it): a frame costs its rendering pair several times what a growth step
    // costs on average, but every core given to rendering is one the force steps lack. Seed 42's
    // movie on 15 cores: 6 renderers (the growth on 8 threads) took 4.97-5.24 s against 4.92-5.47 s
    // with 7 (growth on 7), 5 of 6 alternating pairs faster; with 5 (growth on 9) the growth
    // waited for free frame slots twice as long.
    return std::clamp(ForceThreads::count() * 2 / 5, 1, 8);
}

int MoviePipeline::configuredRenderers()
{
    const char* text = std::getenv("KELMORA_MOVIE_THREADS");
    if (!text || !*text)
        return -1;
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (*end != '\0' || count < 0)
        return -1;
    return static_cast<int>(std::min(count, 64L));
}

MoviePipeline::Slot& MoviePipeline::slot(long frame) const
{
    return *slots_[static_cast<std::size_t>(frame % static_cast<long>(slots_.size()))];
}

MoviePipeline::Slot* MoviePipeline::nextFreeSlot(std::unique_lock<std::mutex>& lock)
{
    const long held = static_cast<long>(slots_.size());
    written_.wait(lock, [&] { return failed_ || submitted_ - nextToWrite_ < held; });
    return failed_ ? nullptr : &slot(submitted_);
}

void MoviePipeline::queue(Slot& s, std::unique_lock<std::mutex>& lock)
{
    (void)lock;
    s.state = Slot::State::queued;
    ++submitted_;
    peakHeld_ = std::max(peakHeld_, static_cast<int>(submitted_ - nextToWrite_));
    queued_.notify_one();
}

bool MoviePipeline::submit(const embryos& embryo, const FrameCamera& camera)
{
    std::unique_lock<std::mutex> lock(mutex_);
    Slot* s = nextFreeSlot(lock);
    if (!s)
        return false;
    // A free slot belongs to the submitting thread alone.
    lock.unlock();
    s->snapshot.take(embryo);
    s->snapshot.camera = camera;
    s->isDrawn = false;
    lock.lock();
    queue(*s, lock);
    return true;
}

bool MoviePipeline::submitDrawn(SoNode* scene)
{
    std::unique_lock<std::mutex> lock(mutex_);
    Slot* s = nextFreeSlot(lock);
    if (!s)
        return false;
    lock.unlock();
    if (!s->drawn) {
        s->drawn = std::make_unique<OffscreenRenderer>();
        // The frame format's sizes are taken as 16-bit values, as the viewport takes them.
        s->drawn->setViewportSize(static_cast<int16_t>(writer_.frameFormat.width),
                                  static_cast<int16_t>(writer_.frameFormat.height));
        s->drawn->setBackgroundColor(0.0f, 0.0f, 0.0f);
    }
    s->isDrawn = true;
    const bool drawn = s->drawn->draw(scene);
    lock.lock();
    if (!drawn) {
        // The writer stops at this frame; the frames before it still go into the movie.
        s->error = s->drawn->lastError();
        s->state = Slot::State::failed;
        if (drawError_.empty())
            drawError_ = s->error;
        ++submitted_;
        rendered_.notify_all();
        return false;
    }
    queue(*s, lock);
    return true;
}

void MoviePipeline::render(int index, const SceneFactory& makeScene)
{
    pthread_setname_np(pthread_self(), "movie-render");
    MovieRenderProcess* process = processes_.empty() ? nullptr : processes_[static_cast<std::size_t>(index)].get();
    // Without a process, the thread's own scene and renderer, under the scene library's lock.
    std::unique_ptr<FrameScene> scene;
    if (makeScene && !process) {
        std::lock_guard<std::recursive_mutex> coin(coinLock());
        scene = makeScene();
    }
    {
        OffscreenRenderer renderer;
        // The frame format's sizes are taken as 16-bit values, as the viewport takes them.
        const auto width = static_cast<int16_t>(writer_.frameFormat.width);
        const auto height = static_cast<int16_t>(writer_.frameFormat.height);
        renderer.setViewportSize(width, height);
        renderer.setBackgroundColor(0.0f, 0.0f, 0.0f);
        const SbViewportRegion viewport(width, height);
        std::vector<unsigned char> frame;

        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            queued_.wait(lock, [&] { return stopping_ || failed_ || nextToRender_ < submitted_; });
            if (stopping_ || failed_)
                break;
            Slot& s = slot(nextToRender_++);
            if (s.state != Slot::State::queued)
                continue; // a frame that could not be drawn: the writer stops there
            s.state = Slot::State::rendering;
            lock.unlock();

            std::string error;
            int result = 0;
            if (process && !s.isDrawn) {
                if (!process->render(s.snapshot))
                    error = process->lastError();
                else
                    result = writer_.prepareFrame(process->frame(), process->frameBytes(), s.frame);
            } else {
                OffscreenRenderer* finished = &renderer;
                frame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 +
                             MovieWriter::pictureRoom);
                bool rendered = false;
                if (s.isDrawn) {
                    finished = s.drawn.get();
                    rendered = finished->readBackRgbx(frame.data());
                } else {
                    SoNode* graph = nullptr;
                    {
                        std::lock_guard<std::recursive_mutex> coin(coinLock());
                        graph = scene->show(s.snapshot, viewport);
                    }
                    rendered = renderer.draw(graph) && renderer.readBackRgbx(frame.data());
                }
                if (!rendered)
                    error = finished->lastError();
                else
                    result = writer_.prepareFrame(frame.data(), frame.size(), s.frame);
            }
            if (result < 0)
                error = MovieWriter::writeErrorText(result);

            lock.lock();
            s.error = error;
            s.state = error.empty() ? Slot::State::rendered : Slot::State::failed;
            rendered_.notify_all();
        }
    }
    std::lock_guard<std::recursive_mutex> coin(coinLock());
    scene.reset();
}

void MoviePipeline::write()
{
    pthread_setname_np(pthread_self(), "movie-write");
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        rendered_.wait(lock, [&] {
            if (stopping_)
                return true;
            if (nextToWrite_ >= submitted_)
                return false;
            const Slot::State state = slot(nextToWrite_).state;
            return state == Slot::State::rendered || state == Slot::State::failed;
        });
        if (stopping_)
            return;
        Slot& s = slot(nextToWrite_);
        if (s.state == Slot::State::failed) {
            failed_ = true;
            error_ = s.error;
            written_.notify_all();
            queued_.notify_all();
            return;
        }
        lock.unlock();
        writer_.writePreparedFrame(s.frame);
        const std::string writeError = writer_.frameError();
        lock.lock();
        // A frame the file did not take (a full disk) ends the movie there, as a failed rendering does.
        if (!writeError.empty()) {
            failed_ = true;
            error_ = "cannot write " + writer_.fileName + ": " + writeError;
            written_.notify_all();
            queued_.notify_all();
            return;
        }
        s.state = Slot::State::free;
        ++nextToWrite_;
        written_.notify_all();
    }
}

bool MoviePipeline::finish()
{
    bool complete = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        written_.wait(lock, [&] { return failed_ || nextToWrite_ == submitted_; });
        complete = !failed_;
    }
    stop();
    return complete;
}

void MoviePipeline::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ && !writeThread_.joinable())
            return;
        stopping_ = true;
    }
    queued_.notify_all();
    rendered_.notify_all();
    written_.notify_all();
    for (std::thread& t : renderThreads_)
        if (t.joinable())
            t.join();
    if (writeThread_.joinable())
        writeThread_.join();
}

std::string MoviePipeline::lastError() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return error_.empty() ? drawError_ : error_;
}

int MoviePipeline::peakFramesHeld() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return peakHeld_;
}
