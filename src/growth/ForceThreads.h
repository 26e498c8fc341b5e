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
    // thread, and returns when all have finished.
    static void run(int workers, const std::function<void(int)>& task);
    // The first cell of a worker's share when `workers` workers split `cells` cells (worker ==
    // workers gives `cells`): whole units of shareUnit cells, so that no two workers write one
    // cache line of a per-cell array. Kernels that split the cells alike find the cells a worker
    // wrote in the kernel before still in its own cache.
    static int shareStart(int cells, int worker, int workers);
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
