// The worker threads of the force kernels and the diffusion step. They only ever run inside one
// such call: the caller waits until every worker is done, so everything around stays single-threaded.
#pragma once

#include <functional>
#include <string>

class ForceThreads {
public:
    // Threads a kernel uses: set by setCount, else KELMORA_THREADS, else every core the
    // process may run on.
    static int count();
    // 0 returns to the default.
    static void setCount(int threads);
    // When KELMORA_THREADS is set to something that is not a thread count from 1 to 1024, a
    // one-line warning naming the value and the count used instead; otherwise "".
    static std::string environmentWarning();

    // Runs task(worker) for worker 0 .. workers-1 at the same time, worker 0 on the calling
    // thread, and returns when all that started have finished. task(0) must return only once the
    // call's work is done (SharedPieces phases end so): a worker that has not started by then,
    // its core given to another thread, skips the call instead of being waited for.
    static void run(int workers, const std::function<void(int)>& task);
    // The workers for a call whose work would keep `wanted` busy: at most the force threads'
    // count, and at most one a core, since the wavefront's tiles wait for each other's time
    // slices when there are more workers than cores (KELMORA_THREADS above the core count).
    static int workersFor(int wanted);
    // Cells that no two workers share: a cache line of a per-cell float array.
    static constexpr int shareUnit = 16;

    // Whether every pooled thread sleeps, no call having come for longer than they spin; the
    // next call then has to wake them. Asked from the thread that makes the calls.
    static bool allWorkersAsleep();

    // While it lives, the kernels leave `cores` cores to work running beside them (a movie's
    // rendering processes: threads sharing cores with it would wait for each other at every step),
    // keeping at least one thread, unless the thread count was chosen by setCount or
    // KELMORA_THREADS. The default count returns when it ends.
    class CoresLeft {
    public:
        explicit CoresLeft(int cores);
        ~CoresLeft();
        CoresLeft(const CoresLeft&) = delete;
        CoresLeft& operator=(const CoresLeft&) = delete;

    private:
        bool applied_;
    };
};
