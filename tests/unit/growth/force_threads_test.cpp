// The force threads' pool and the pieces its calls share out: every worker that starts runs once,
// one that has not started by the time the work is done is not waited for, every piece is done
// exactly once whoever takes it, and each phase sees all the last one wrote.
#include "growth/DisturbedThreads.h"
#include "growth/EveryWorker.h"
#include "growth/ForceThreads.h"
#include "growth/SharedPieces.h"
#include "growth/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
struct Piece {
    int index, first, last;
    bool operator==(const Piece& o) const { return index == o.index && first == o.first && last == o.last; }
};

// The pieces one worker takes when it finds them all still there: those of its own share, then
// those of each share after it, wrapping round.
std::vector<Piece> expectedOrder(int items, int pieceItems, int workers, int worker)
{
    const int pieces = (items + pieceItems - 1) / pieceItems;
    std::vector<Piece> order;
    for (int k = 0; k < workers; ++k) {
        const int share = (worker + k) % workers;
        for (int p = pieces * share / workers; p < pieces * (share + 1) / workers; ++p)
            order.push_back({p, p * pieceItems, std::min(items, (p + 1) * pieceItems)});
    }
    return order;
}

} // namespace

TEST(SharedPieces, AWorkerTakesItsOwnShareFirstThenWhatTheOthersLeft)
{
    struct Case {
        int items, pieceItems, workers;
    };
    // No items, fewer pieces than workers, a short last piece, one worker, many.
    const Case cases[] = {{0, 64, 3}, {1, 64, 4}, {130, 64, 5}, {100, 64, 1}, {1000, 64, 7}, {1000, 16, 40}};
    for (const Case& c : cases) {
        for (int worker = 0; worker < c.workers; ++worker) {
            SharedPieces pieces(c.items, c.pieceItems, c.workers);
            std::vector<Piece> taken;
            pieces.take(worker, [&](int piece, int first, int last) { taken.push_back({piece, first, last}); });
            const std::string where = std::to_string(c.items) + " items in pieces of " +
                                      std::to_string(c.pieceItems) + ", worker " + std::to_string(worker) + " of " +
                                      std::to_string(c.workers);
            ASSERT_TRUE(expectedOrder(c.items, c.pieceItems, c.workers, worker) == taken) << where;
            // Nothing is left for the others, and the phase is over.
            pieces.take((worker + 1) % c.workers, [&](int, int, int) { ADD_FAILURE() << where << ": taken twice"; });
            pieces.wait();
        }
    }
}

TEST(SharedPieces, EveryItemIsDoneOnceAndEachPhaseSeesTheLastWhoeverTakesThePieces)
{
    // Workers held back until a phase is over find nothing left of their shares; two phases in
    // one call, the second reading items the first wrote all over.
    struct Case {
        int items, workers;
        std::vector<int> heldBack;
    };
    const Case cases[] = {{5000, 8, {}}, {5000, 8, {1, 2, 7}}, {777, 15, {3}}, {64, 4, {1, 2, 3}}, {3000, 40, {5}}};
    for (const Case& c : cases) {
        const int n = c.items;
        std::vector<std::atomic<int>> visits(static_cast<std::size_t>(n));
        std::vector<int> written(static_cast<std::size_t>(n), -1);
        std::vector<int> read(static_cast<std::size_t>(n), -1);
        std::vector<int> firstPhasePieces(static_cast<std::size_t>(c.workers), 0);
        SharedPieces first(n, SharedPieces::cellsPerPiece, c.workers);
        SharedPieces second(n, SharedPieces::cellsPerPiece, c.workers);
        ForceThreads::run(c.workers, [&](int worker) {
            const bool held = std::find(c.heldBack.begin(), c.heldBack.end(), worker) != c.heldBack.end();
            if (held)
                first.wait();
            first.takeAndWait(worker, [&](int, int from, int to) {
                ++firstPhasePieces[static_cast<std::size_t>(worker)];
                for (int i = from; i < to; ++i) {
                    visits[static_cast<std::size_t>(i)].fetch_add(1);
                    written[static_cast<std::size_t>(i)] = 3 * i + 1;
                }
            });
            second.take(worker, [&](int, int from, int to) {
                for (int i = from; i < to; ++i)
                    read[static_cast<std::size_t>(i)] = written[static_cast<std::size_t>((i * 7919L) % n)];
            });
            if (worker == 0)
                second.wait();
        });
        const std::string where = std::to_string(n) + " items, " + std::to_string(c.workers) + " workers";
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(1, visits[static_cast<std::size_t>(i)].load()) << where << ", item " << i;
            ASSERT_EQ(3 * ((i * 7919L) % n) + 1, read[static_cast<std::size_t>(i)]) << where << ", item " << i;
        }
        for (int held : c.heldBack)
            EXPECT_EQ(0, firstPhasePieces[static_cast<std::size_t>(held)]) << where << ", worker " << held;
    }
}

TEST(ForceThreads, RunsEveryWorkerOnceAndCountFollowsTheSetting)
{
    // Calls back to back with growing and shrinking worker counts, where workers left out of one
    // call must not run its task, and a call after the workers have gone to sleep. Worker 0
    // waits for all the others, so that none may skip the call.
    const auto runAll = [](int workers) {
        std::vector<int> runs(static_cast<std::size_t>(workers));
        runOnEveryWorker(workers, [&](int w) { ++runs[static_cast<std::size_t>(w)]; });
        return runs;
    };
    std::vector<int> workerCounts;
    for (int round = 0; round < 50; ++round) {
        for (int workers : {1, 2, 7, 16, 3})
            workerCounts.push_back(workers);
    }
    for (int workers : workerCounts)
        ASSERT_EQ(std::vector<int>(static_cast<std::size_t>(workers), 1), runAll(workers)) << workers << " workers";
    // Once every worker sleeps, the next call has to wake them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ForceThreads::allWorkersAsleep() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(ForceThreads::allWorkersAsleep());
    EXPECT_EQ(std::vector<int>(5, 1), runAll(5));

    ForceThreads::setCount(5);
    EXPECT_EQ(5, ForceThreads::count());
    ForceThreads::setCount(0);
    EXPECT_GE(ForceThreads::count(), 1);
}

TEST(ForceThreads, AWorkerThatHasNotStartedWhenTheWorkIsDoneIsNotWaitedFor)
{
    // Every pooled thread is held before the call, as if their cores had gone to other work:
    // the caller does all pieces itself and the call returns. Let go, the held threads must
    // not run the finished call's task, and serve the next call as before.
    constexpr int workers = 8;
    runOnEveryWorker(workers, [](int) {});
    const std::vector<pid_t> pool = otherThreadsOfThisProcess();
    ASSERT_GE(pool.size(), static_cast<std::size_t>(workers - 1));

    HeldThreads held(pool);
    std::vector<int> runs(workers, 0);
    SharedPieces pieces(1000, SharedPieces::cellsPerPiece, workers);
    std::vector<int> done(1000, 0);
    Watchdog watchdog([&] { held.release(); });
    ForceThreads::run(workers, [&](int w) {
        ++runs[static_cast<std::size_t>(w)];
        pieces.take(w, [&](int, int first, int last) {
            for (int i = first; i < last; ++i)
                ++done[static_cast<std::size_t>(i)];
        });
        if (w == 0)
            pieces.wait();
    });
    EXPECT_TRUE(watchdog.done()) << "the call waited for workers that had not started";
    held.release();
    EXPECT_EQ(std::vector<int>(1000, 1), done);

    std::vector<int> nextRuns(workers, 0);
    runOnEveryWorker(workers, [&](int w) { ++nextRuns[static_cast<std::size_t>(w)]; });
    EXPECT_EQ(std::vector<int>(workers, 1), nextRuns);
    std::vector<int> onlyTheCaller(workers, 0);
    onlyTheCaller[0] = 1;
    EXPECT_EQ(onlyTheCaller, runs);
}

TEST(ForceThreads, CoresLeftToRenderersOnlyWhileNoCountWasChosen)
{
    if (std::getenv("KELMORA_THREADS"))
        GTEST_SKIP() << "KELMORA_THREADS chooses the thread count";
    const int cores = ForceThreads::count();
    {
        const ForceThreads::CoresLeft left(3);
        EXPECT_EQ(std::max(1, cores - 3), ForceThreads::count());
    }
    EXPECT_EQ(cores, ForceThreads::count());
    {
        const ForceThreads::CoresLeft left(cores + 5);
        EXPECT_EQ(1, ForceThreads::count());
    }
    // A count the user chose stays, and stays after the scope.
    ForceThreads::setCount(2);
    {
        const ForceThreads::CoresLeft left(1);
        EXPECT_EQ(2, ForceThreads::count());
    }
    EXPECT_EQ(2, ForceThreads::count());
    ForceThreads::setCount(0);
    EXPECT_EQ(cores, ForceThreads::count());
}
