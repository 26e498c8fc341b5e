// A call of the force threads that no worker may skip: worker 0 returns only once all the others
// have come, so that tests can count on every worker running the task.
#pragma once

#include "growth/ForceThreads.h"
#include "growth/SpinWait.h"

#include <atomic>
#include <functional>

inline void runOnEveryWorker(int workers, const std::function<void(int)>& task)
{
    std::atomic<int> arrived{0};
    ForceThreads::run(workers, [&](int w) {
        task(w);
        if (w == 0)
            spinWait([&] { return arrived.load() == workers - 1; });
        else
            arrived.fetch_add(1);
    });
}
