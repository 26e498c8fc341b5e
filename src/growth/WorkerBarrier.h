// A one-time meeting point of the workers of one ForceThreads::run call: a step whose second half
// reads what every worker wrote in its first half waits here in between, inside the same call,
// instead of paying a second wake-up of the threads.
#pragma once

#include "growth/ForceThreads.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <thread>

class WorkerBarrier {
public:
    explicit WorkerBarrier(int workers) : waiting_(workers) {}
    WorkerBarrier(const WorkerBarrier&) = delete;
    WorkerBarrier& operator=(const WorkerBarrier&) = delete;

    // Returns once all workers have called it; what each wrote before is then visible to all.
    void arriveAndWait()
    {
        arrive();
        wait();
    }

    // The two halves of arriveAndWait, for a worker that does not need the others' results:
    // it arrives and goes on, while the one that needs them waits.
    void arrive()
    {
        if (waiting_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            open_.store(true, std::memory_order_release);
    }
    void wait()
    {
        // The wait is short unless a worker lost its core on a loaded machine: then give it way.
        for (int spins = 0; !open_.load(std::memory_order_acquire);) {
            if (++spins < 2000)
                _mm_pause();
            else
                std::this_thread::yield();
        }
    }

    // The workers for a call whose work would keep `wanted` busy: at most the force threads'
    // count, and at most one a core, since workers that meet at a barrier wait for each other's
    // time slices when there are more of them than cores (KELMORA_THREADS above the core count).
    static int workersFor(int wanted)
    {
        // Asked once: the answer comes from a system file, read anew at each call.
        static const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        return std::max(1, std::min({wanted, ForceThreads::count(), cores}));
    }

private:
    std::atomic<int> waiting_;
    std::atomic<bool> open_{false};
};
