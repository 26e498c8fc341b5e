// A pool of threads, woken for each kernel call; creating threads per force step would cost more
// than a whole step of a small embryo. Force steps and diffusion steps come back to back, tens or
// hundreds of microseconds apart, so a worker that has finished spins for a while before it parks:
// the next call then starts it without a system call. Parked workers cost nothing, which leaves
// the cores to other threads (movie renderers) when no growth step follows.
#include "growth/ForceThreads.h"

#include "model/TerminalText.h"

#include <immintrin.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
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

// How long a thread spins on a condition before it sleeps on it: longer than the gap between two
// force steps of a few thousand cells, short against anything a person would notice as load.
constexpr std::chrono::microseconds spinLimit(200);

// Spins until ready() holds or spinLimit has passed; true when it holds.
template <class Ready>
bool spinUntil(const Ready& ready)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (int k = 0; k < 64; ++k) {
            if (ready())
                return true;
            _mm_pause();
        }
        if (std::chrono::steady_clock::now() - start > spinLimit)
            return ready();
    }
}

// Parked workers sleep on a word of the kernel's own (a futex) rather than a condition variable:
// waking them then never waits for a woken one to get a core.
void sleepWhileUnchanged(std::atomic<std::uint32_t>& word, std::uint32_t seen)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void wakeAll(std::atomic<std::uint32_t>& word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

class Pool {
public:
    ~Pool()
    {
        stopping_.store(true);
        call_.fetch_add(callStep);
        announce();
        for (std::thread& t : threads_)
            t.join();
    }

    bool allAsleep() const { return parkedWorkers_.load() == static_cast<int>(threads_.size()); }

    void run(int workers, const std::function<void(int)>& task)
    {
        if (workers <= 1) {
            task(0);
            return;
        }
        const std::uint64_t previous = call_.load(std::memory_order_relaxed);
        while (static_cast<int>(threads_.size()) < workers - 1) {
            const int worker = static_cast<int>(threads_.size()) + 1;
            threads_.emplace_back([this, worker, previous] { serve(worker, previous); });
        }
        task_ = &task;
        const std::uint64_t number = previous / callStep + 1;
        entry_.store(entryOf(number), std::memory_order_relaxed);
        // The new call number carries the worker count, so that a worker left out never reads
        // task_, which the next call may already be replacing.
        call_.store(number * callStep + static_cast<std::uint64_t>(workers));
        announce();

        task(0);

        // The work is done: a worker that comes in now would find nothing left, so none may.
        entry_.fetch_or(closedFlag);
        const auto finished = [this] { return (entry_.load() & insideMask) == 0; };
        if (!spinUntil(finished)) {
            std::unique_lock<std::mutex> lock(mutex_);
            callerParked_.store(true);
            done_.wait(lock, finished);
            callerParked_.store(false);
        }
        task_ = nullptr;
    }

private:
    // call_ counts calls in units of callStep; the remainder is the call's worker count.
    static constexpr std::uint64_t callStep = 2 * maxThreads;
    // entry_ holds the call number (its low 32 bits) in units of entryStep, closedFlag once the
    // caller's part is done, and below it the number of workers inside the call.
    static constexpr std::uint64_t entryStep = std::uint64_t(1) << 32;
    static constexpr std::uint64_t closedFlag = std::uint64_t(1) << 31;
    static constexpr std::uint64_t insideMask = closedFlag - 1;
    static std::uint64_t entryOf(std::uint64_t number) { return (number & 0xFFFFFFFFu) * entryStep; }

    // Tells the parked workers that call_ has changed.
    void announce()
    {
        // A worker counts itself parked before its last look at calls_: either it sees the new
        // count there, or the count of parked workers seen here includes it.
        calls_.fetch_add(1);
        if (parkedWorkers_.load() > 0)
            wakeAll(calls_);
    }

    // Counts the worker in, unless call `number` is over or closed. Only an exchange that finds
    // the call open may count: a worker that comes late must not touch the count at all, since
    // the caller may have seen it 0 already and be writing the next call's entry.
    bool enter(std::uint64_t number)
    {
        std::uint64_t e = entry_.load();
        do {
            if ((e & ~(entryStep - 1)) != entryOf(number) || (e & closedFlag) != 0)
                return false;
        } while (!entry_.compare_exchange_weak(e, e + 1));
        return true;
    }

    void leave()
    {
        if ((entry_.fetch_sub(1) & insideMask) == 1 && callerParked_.load()) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_one();
        }
    }

    void serve(int worker, std::uint64_t seen)
    {
        for (;;) {
            const auto called = [&] { return call_.load() != seen; };
            if (!spinUntil(called)) {
                parkedWorkers_.fetch_add(1);
                for (;;) {
                    const std::uint32_t announced = calls_.load();
                    if (called())
                        break;
                    sleepWhileUnchanged(calls_, announced);
                }
                parkedWorkers_.fetch_sub(1);
            }
            seen = call_.load();
            if (stopping_.load())
                return;
            if (worker >= static_cast<int>(seen % callStep) || !enter(seen / callStep))
                continue;
            (*task_)(worker);
            leave();
        }
    }

    // The caller's sleep when the workers inside a call take long to leave it.
    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* task_ = nullptr;
    std::atomic<std::uint64_t> call_{0};
    std::atomic<std::uint64_t> entry_{0};
    // Counts the changes of call_, for the parked workers to sleep on.
    std::atomic<std::uint32_t> calls_{0};
    std::atomic<int> parkedWorkers_{0};
    std::atomic<bool> callerParked_{false};
    std::atomic<bool> stopping_{false};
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

namespace {
Pool& pool()
{
    static Pool threads;
    return threads;
}
} // namespace

void ForceThreads::run(int workers, const std::function<void(int)>& task)
{
    pool().run(workers, task);
}

int ForceThreads::workersFor(int wanted)
{
    // Asked once: the answer comes from a system file, read anew at each call.
    static const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return std::max(1, std::min({wanted, count(), cores}));
}

bool ForceThreads::allWorkersAsleep()
{
    return pool().allAsleep();
}

ForceThreads::CoresLeft::CoresLeft(int cores)
    : applied_(cores > 0 && chosenCount == 0 && !std::getenv("KELMORA_THREADS"))
{
    if (applied_)
        setCount(std::max(1, count() - cores));
}

ForceThreads::CoresLeft::~CoresLeft()
{
    if (applied_)
        setCount(0);
}
