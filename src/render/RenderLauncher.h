// The process that starts movie renderers for a process whose GL has started, which cannot copy
// itself into a clean renderer any more. Started at the very beginning of main, before any
// library sets anything up, it is a single-threaded copy of the program that waits for requests
// on a socket and forks a renderer for each one. It ends when that socket closes, that is with
// the program, or when the program's process ends otherwise.
#pragma once

#include "render/MovieRenderProcess.h"

#include <string>

class RenderLauncher {
public:
    // Forks the launcher, whose renderers make their scenes with makeScene. Call once, while the
    // process has a single thread and nothing has started. When it cannot start, running() stays
    // false and movie renderers are started as copies of the process, where they can be.
    static void start(const MovieRenderProcess::SceneFactory& makeScene);
    static bool running();
    // Has the launcher start a renderer of width x height pictures that serves on socket with the
    // shared memory of sharedFd (both are passed over; the caller keeps its own). The reason it
    // could not, or empty.
    static std::string launch(int socket, int sharedFd, int width, int height);
};
