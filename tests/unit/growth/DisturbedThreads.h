// Ways for a test to take cores away from the force threads as a loaded machine does: holding
// chosen threads of this process still (in a signal handler, until released), and keeping the
// whole process on a few cores.
#pragma once

#include <sched.h>
#include <sys/types.h>

#include <vector>

// The threads of this process other than the calling one (the force threads' pool, once a call
// with that many workers has made it).
std::vector<pid_t> otherThreadsOfThisProcess();

// Holds `threads` where they are (whatever they were doing) from its construction, which returns
// once all of them are held, until release() or its end. One at a time.
class HeldThreads {
public:
    explicit HeldThreads(const std::vector<pid_t>& threads);
    ~HeldThreads();
    HeldThreads(const HeldThreads&) = delete;
    HeldThreads& operator=(const HeldThreads&) = delete;

    // Lets them go on; returns once every one has left the handler.
    void release();

private:
    bool released_ = false;
};

// Keeps every thread of the process, and the threads it makes, on the first `cores` cores it may
// use while it lives.
class FewCores {
public:
    explicit FewCores(int cores);
    ~FewCores();
    FewCores(const FewCores&) = delete;
    FewCores& operator=(const FewCores&) = delete;

private:
    cpu_set_t before_;
};
