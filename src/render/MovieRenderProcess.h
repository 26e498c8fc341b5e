// A movie-rendering process: a copy of this process, made when the recording starts, that owns
// its own scene library state, scene and offscreen context, so that frames render in parallel
// without sharing the scene library with any other thread. Snapshots go to it and pictures come
// back through memory the two processes share; a socket carries one request and one reply a
// frame and tells the process to end when it closes.
#pragma once

#include "render/scene/FrameScene.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct FrameSnapshot;

class MovieRenderProcess {
public:
    using SceneFactory = std::function<std::unique_ptr<FrameScene>()>;

    // Starts the process (through the RenderLauncher when it runs), which makes its scene with makeScene and renders width x height
    // pictures on black. No other thread may use the scene library meanwhile: the process starts
    // with a copy of its state. inherited lists the processes started before, whose sockets the
    // new one closes. When it cannot start, every render() fails with the reason.
    MovieRenderProcess(const SceneFactory& makeScene, int width, int height,
                       const std::vector<std::unique_ptr<MovieRenderProcess>>& inherited);
    // Closes the socket, which ends the process, and waits for it.
    ~MovieRenderProcess();
    MovieRenderProcess(const MovieRenderProcess&) = delete;
    MovieRenderProcess& operator=(const MovieRenderProcess&) = delete;

    // Has the process show the snapshot in its scene and render it. On success frame() holds the
    // picture as OffscreenRenderer::readBackRgbx gives it, followed by at least 64 bytes of
    // room, until the next call; otherwise lastError() says why.
    bool render(const FrameSnapshot& snapshot);
    const unsigned char* frame() const;
    // The bytes of frame() that may be read: the picture and the room after it.
    std::size_t frameBytes() const;
    const std::string& lastError() const { return lastError_; }
    // False when the process could not start (render() then fails with the reason).
    bool started() const { return startError_.empty(); }

    // The rendering process's whole life, on socket with the memory of sharedFd: one reply for
    // every request, until the other end closes the socket. It never returns.
    [[noreturn]] static void serve(int socket, int sharedFd, const SceneFactory& makeScene, int width, int height);

private:
    class Shared;

    // The reason the process no longer answers, from its exit status.
    std::string endedReason();

    std::size_t frameBytes_;
    std::unique_ptr<Shared> shared_;
    int socket_ = -1;
    pid_t pid_ = -1;
    std::string lastError_;
    std::string startError_;
};
