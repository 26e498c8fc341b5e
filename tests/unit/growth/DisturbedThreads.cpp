/*
 * Takes cores away from threads of this process in two ways. Holding sends each chosen thread a
 * real-time signal whose handler sleeps on a futex word until the word turns 1, while a counter
 * tells the holder when all have entered or left. Word and counter are shared by the whole
 * process, which is why only one hold may be active at a time. The other way narrows the affinity
 * mask of the calling thread and of every thread listed under /proc/self/task, and puts the saved
 * mask back at the end.
 */
#include "growth/DisturbedThreads.h"

#include <dirent.h>
#include <linux/futex.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace {
// The handler's state: the threads in it, and the word they sleep on until it turns 1.
std::atomic<int> threadsHeld{0};
std::atomic<int> releaseWord{0};

int holdSignal()
{
    // SIGRTMIN is a value asked of the C library at run time, not a constant, so the number is
    // worked out at each use.
    return SIGRTMIN + 3;
}

void holdHere(int)
{
    threadsHeld.fetch_add(1);
    // The kernel sleeps only if the word is still 0, so a release between the load and the call is
    // not missed. The loop sends a thread that wakes early back to sleep.
    while (releaseWord.load() == 0)
        syscall(SYS_futex, reinterpret_cast<int*>(&releaseWord), FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    threadsHeld.fetch_sub(1);
}

pid_t ownThread()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// Waits until the handler holds `count` threads; a test that would otherwise hang fails instead.
void waitUntilHeld(int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (threadsHeld.load() != count) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("threads to hold did not reach the handler");
        std::this_thread::yield();
    }
}

void setAffinity(pid_t thread, const cpu_set_t& set)
{
    if (sched_setaffinity(thread, sizeof set, &set) != 0)
        throw std::runtime_error("cannot set the cores of thread " + std::to_string(thread));
}
} // namespace

std::vector<pid_t> otherThreadsOfThisProcess()
{
    std::vector<pid_t> threads;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        throw std::runtime_error("cannot list the threads of this process");
    const pid_t self = ownThread();
    while (const dirent* entry = readdir(tasks)) {
        // The entries "." and ".." convert to 0 and are dropped by the test for a positive id.
        const pid_t thread = static_cast<pid_t>(std::atol(entry->d_name));
        if (thread > 0 && thread != self)
            threads.push_back(thread);
    }
    closedir(tasks);
    return threads;
}

HeldThreads::HeldThreads(const std::vector<pid_t>& threads)
{
    struct sigaction action {};
    action.sa_handler = holdHere;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(holdSignal(), &action, nullptr) != 0)
        throw std::runtime_error("cannot install the signal handler that holds threads");
    // An earlier hold left the word at 1. It must be 0 before the first signal goes out, or the
    // handlers would run straight through and the count would not be reached.
    releaseWord.store(0);
    const pid_t process = getpid();
    for (pid_t thread : threads) {
        if (syscall(SYS_tgkill, process, thread, holdSignal()) != 0)
            throw std::runtime_error("cannot signal thread " + std::to_string(thread));
    }
    waitUntilHeld(static_cast<int>(threads.size()));
}

HeldThreads::~HeldThreads()
{
    release();
}

void HeldThreads::release()
{
    if (released_)
        return;
    released_ = true;
    releaseWord.store(1);
    syscall(SYS_futex, reinterpret_cast<int*>(&releaseWord), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    // Waiting for the count to reach 0 keeps a later hold from setting the word back to 0 while a
    // thread is still in the loop, which would catch it again.
    waitUntilHeld(0);
}

FewCores::FewCores(int cores)
{
    if (sched_getaffinity(0, sizeof before_, &before_) != 0)
        throw std::runtime_error("cannot read the cores of this process");
    cpu_set_t few;
    CPU_ZERO(&few);
    // With cores 2, 5 and 7 allowed and two asked for, 2 and 5 are kept. If fewer are allowed than
    // asked for, all of them stay.
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < cores; ++cpu) {
        if (CPU_ISSET(cpu, &before_)) {
            CPU_SET(cpu, &few);
            ++kept;
        }
    }
    // Affinity belongs to a thread, not to the process, so each one is set by itself. A new thread
    // inherits the mask of the thread that makes it.
    setAffinity(0, few);
    for (pid_t thread : otherThreadsOfThisProcess())
        setAffinity(thread, few);
}

FewCores::~FewCores()
{
    for (pid_t thread : otherThreadsOfThisProcess())
        sched_setaffinity(thread, sizeof before_, &before_);
    sched_setaffinity(0, sizeof before_, &before_);
}
