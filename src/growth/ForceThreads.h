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
};
