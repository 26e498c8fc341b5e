// How the growth's workers wait for each other inside one ForceThreads::run call: the wait is
// short unless a worker lost its core on a loaded machine, so spin, and give the core way after a
// while in case the one waited for needs it.
#pragma once

#include <immintrin.h>

#include <thread>

template <class Ready>
void spinWait(const Ready& ready)
{
    for (int spins = 0; !ready();) {
        if (++spins < 2000)
            _mm_pause();
        else
            std::this_thread::yield();
    }
}
