// A pool of parked threads, woken for each kernel call; creating threads per force step would
// cost more than a whole step of a small embryo.
#include "growth/ForceThreads.h"

#include "model/TerminalText.h"

#include <sched.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {
int chosenCount = 0;

int coresAvailable()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

constexpr long maxThreads = 1024;

// KELMORA_THREADS when it holds a thread count from 1 to maxThreads, otherwise 0.
int environmentCount()
{
    const char* text = std::getenv("KELMORA_THREADS");
    if (!text)
        return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return (end != text && *end == '\0' && n > 0 && n <= maxThreads) ? static_cast<int>(n) : 0;
}

class Pool {
public:
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    void run(int workers, const std::function<void(int)>& task)
    {
        if (workers <= 1) {
            task(0);
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        while (static_cast<int>(threads_.size()) < workers - 1) {
            const int worker = static_cast<int>(threads_.size()) + 1;
            threads_.emplace_back([this, worker] { serve(worker); });
        }
        task_ = &task;
        workers_ = workers;
        running_ = workers - 1;
        ++generation_;
        lock.unlock();
        wake_.notify_all();

        task(0);

        lock.lock();
        done_.wait(lock, [this] { return running_ == 0; });
        task_ = nullptr;
    }

private:
    void serve(int worker)
    {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
            if (worker >= workers_)
                continue;
            const std::function<void(int)>* task = task_;
            lock.unlock();
            (*task)(worker);
            lock.lock();
            if (--running_ == 0)
                done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* task_ = nullptr;
    int workers_ = 0;
    int running_ = 0;
    unsigned long generation_ = 0;
    bool stopping_ = false;
};
} // namespace

int ForceThreads::count()
{
    if (chosenCount > 0)
        return chosenCount;
    static const int fromEnvironment = environmentCount();
    if (fromEnvironment > 0)
        return fromEnvironment;
    static const int cores = coresAvailable();
    return cores;
}

std::string ForceThreads::environmentWarning()
{
    const char* text = std::getenv("KELMORA_THREADS");
    if (!text || environmentCount() > 0)
        return std::string();
    const int cores = coresAvailable();
    return "KELMORA_THREADS=" + quotedExcerpt(text) + " is not a thread count from 1 to " + std::to_string(maxThreads) +
           "; using " + std::to_string(cores) + (cores == 1 ? " thread" : " threads") + " (every core)";
}

void ForceThreads::setCount(int threads)
{
    chosenCount = threads > 0 ? threads : 0;
}

void ForceThreads::run(int workers, const std::function<void(int)>& task)
{
    static Pool pool;
    pool.run(workers, task);
}
