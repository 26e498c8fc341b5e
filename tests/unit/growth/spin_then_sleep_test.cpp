// The growth's waits when waiters have gone to sleep: no wake-up may be lost between a waiter's
// last look and its sleep, and a barrier must still show every worker what the others wrote
// before it. The changes land at delays around the spin limit, so that many of them fall just as
// a waiter stops spinning. A lost wake-up hangs; a watchdog turns that into a failure.
#include "growth/ForceThreads.h"
#include "growth/SpinThenSleep.h"
#include "growth/WorkerBarrier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Busy for about `us` microseconds: the waiters must not see the change before it.
void busyFor(std::chrono::microseconds us)
{
    const auto end = Clock::now() + us;
    while (Clock::now() < end) {}
}

// The delay of round r: from 0 to twice the spin limit and back, in steps that do not divide it.
std::chrono::microseconds delayOf(int round)
{
    const long limit = static_cast<long>(SpinThenSleep::spinLimit.count());
    return std::chrono::microseconds(round * 7 % (2 * limit + 1));
}

// Runs work() on its own thread; aborts the test run if it has not finished after a minute,
// reporting how far it got: a waiter that slept through its wake-up never returns.
void finishesWithinAMinute(const char* what, const std::atomic<int>& round, const std::function<void()>& work)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        std::fprintf(stderr, "%s: no progress after round %d, a wake-up was lost\n", what, round.load());
        std::abort();
    }
    runner.join();
    done.get();
}
} // namespace

TEST(SpinThenSleep, WaitersWakeForEveryChangeInBothDirections)
{
    // One thread moves a round number on and waits until every waiter has seen it; the waiters
    // count themselves in, each through its own wait, and wake the one thread with notifyOne.
    // Either side may be asleep when the other one changes its condition.
    constexpr int waiters = 4;
    constexpr int rounds = 3000;
    std::atomic<int> round{0};
    std::atomic<int> seen{0};
    SpinThenSleep roundMoved, waiterSeen;
    std::atomic<int> progress{0};
    finishesWithinAMinute("SpinThenSleep", progress, [&] {
        std::vector<std::thread> threads;
        for (int w = 0; w < waiters; ++w) {
            threads.emplace_back([&, w] {
                for (int r = 1; r <= rounds; ++r) {
                    roundMoved.waitUntil([&] { return round.load() >= r; });
                    if ((r + w) % 3 == 0)
                        busyFor(delayOf(r + w));
                    seen.fetch_add(1);
                    waiterSeen.notifyOne();
                }
            });
        }
        for (int r = 1; r <= rounds; ++r) {
            busyFor(delayOf(r));
            round.store(r);
            roundMoved.notifyAll();
            waiterSeen.waitUntil([&] { return seen.load() == waiters * r; });
            progress.store(r);
        }
        for (std::thread& t : threads)
            t.join();
    });
    EXPECT_EQ(rounds, progress.load());
}

TEST(WorkerBarrier, EveryWorkerSeesWhatAllWroteWhileOthersSleep)
{
    // Many barriers in a row on the force threads; in each round one worker comes late, by up to
    // twice the spin limit, so that the others are asleep or just falling asleep when it arrives.
    // Every worker then reads every worker's value of the round.
    constexpr int workers = 6;
    constexpr int rounds = 2000;
    // Two a round, as each is met once.
    std::vector<std::unique_ptr<WorkerBarrier>> barriers;
    for (int r = 0; r < 2 * rounds; ++r)
        barriers.push_back(std::make_unique<WorkerBarrier>(workers));
    std::vector<int> written(workers, -1);
    std::atomic<int> wrongReads{0};
    std::atomic<int> progress{0};
    finishesWithinAMinute("WorkerBarrier", progress, [&] {
        ForceThreads::run(workers, [&](int worker) {
            for (int r = 0; r < rounds; ++r) {
                if (r % workers == worker)
                    busyFor(delayOf(r));
                written[static_cast<std::size_t>(worker)] = r;
                barriers[2 * static_cast<std::size_t>(r)]->arriveAndWait();
                for (int w = 0; w < workers; ++w) {
                    if (written[static_cast<std::size_t>(w)] != r)
                        wrongReads.fetch_add(1);
                }
                if (worker == 0)
                    progress.store(r + 1);
                // Nobody writes the next round's value before all have read this one's.
                barriers[2 * static_cast<std::size_t>(r) + 1]->arriveAndWait();
            }
        });
    });
    EXPECT_EQ(0, wrongReads.load());
    EXPECT_EQ(rounds, progress.load());
}
