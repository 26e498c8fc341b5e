// The growth's steps on the force threads while those threads lose their cores, as on a machine
// shared with a movie's renderers: workers held still at random moments, every worker but the
// caller held throughout, and more workers than cores. Whoever takes the pieces, every cell must
// end as with one thread, to the bit.
#include "growth/DisturbedThreads.h"
#include "growth/EveryWorker.h"
#include "growth/ForceStepKinds.h"
#include "growth/ForceThreads.h"
#include "growth/GrownEmbryo.h"
#include "growth/SharedPieces.h"
#include "growth/ThreadedNormals.h"
#include "growth/Watchdog.h"
#include "model/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
// What the steps write into a cell.
struct CellState {
    float x, y, z, channels[3], peaks[3];
    double normal[3];
    unsigned char placed;
};

std::vector<CellState> stateOf(const embryos& e)
{
    std::vector<CellState> state(static_cast<std::size_t>(e.cellCount));
    for (int i = 0; i < e.cellCount; ++i) {
        const CVertexStruct& c = e.cell(i);
        CellState& s = state[static_cast<std::size_t>(i)];
        std::memset(&s, 0, sizeof s);
        s.x = c.x;
        s.y = c.y;
        s.z = c.z;
        s.channels[0] = c.channel1;
        s.channels[1] = c.channel2;
        s.channels[2] = c.channel3;
        s.peaks[0] = c.peak1;
        s.peaks[1] = c.peak2;
        s.peaks[2] = c.peak3;
        s.normal[0] = c.normal.x;
        s.normal[1] = c.normal.y;
        s.normal[2] = c.normal.z;
        s.placed = c.placed;
    }
    return state;
}

// A grown embryo of some thousand cells (every worker busy), then rounds of a growth cycle, every
// kind of force step, diffusion with and without peaks and the normals: the cells after each.
std::vector<std::vector<CellState>> growthTrail()
{
    auto e = grownEmbryo(4, 1, 7);
    std::vector<std::vector<CellState>> trail{stateOf(*e)};
    seedRandom(5);
    for (int round = 0; round < 3; ++round) {
        ++e->cycleCount;
        e->thresholdGrowth();
        trail.push_back(stateOf(*e));
        for (const ForceStepKind& kind : forceStepKinds) {
            kind.step(*e);
            trail.push_back(stateOf(*e));
            e->diffuseWithPeaks();
            e->diffuse();
            trail.push_back(stateOf(*e));
            recomputeNormalsOnThreads(*e);
            trail.push_back(stateOf(*e));
        }
    }
    return trail;
}

// Holds one to three of the pool's threads at a time, for up to 0.2 milliseconds, again and
// again until it ends.
class RandomHolds {
public:
    explicit RandomHolds(std::vector<pid_t> pool)
        : thread_([this, pool] {
              std::mt19937 random(3);
              std::uniform_int_distribution<std::size_t> anyThread(0, pool.size() - 1);
              std::uniform_int_distribution<int> howMany(1, 3);
              std::uniform_int_distribution<int> microseconds(20, 200);
              std::vector<pid_t> chosen;
              chosen.reserve(3);
              while (!stop_.load()) {
                  chosen.clear();
                  for (int k = howMany(random); k > 0; --k) {
                      const pid_t t = pool[anyThread(random)];
                      if (std::find(chosen.begin(), chosen.end(), t) == chosen.end())
                          chosen.push_back(t);
                  }
                  const HeldThreads held(chosen);
                  std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
                  ++holds_;
              }
          })
    {
    }
    ~RandomHolds()
    {
        stop_.store(true);
        thread_.join();
    }
    RandomHolds(const RandomHolds&) = delete;
    RandomHolds& operator=(const RandomHolds&) = delete;

    int holds() const { return holds_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> holds_{0};
    std::thread thread_;
};
} // namespace

TEST(DisturbedThreads, GrowthStepsEndAsOnOneThreadWhenWorkersLoseTheirCores)
{
    constexpr int threads = 16;
    ForceThreads::setCount(1);
    const std::vector<std::vector<CellState>> expected = growthTrail();

    struct Case {
        const char* name;
        // Disturbs the pool from its construction to its end.
        std::function<std::shared_ptr<void>(const std::vector<pid_t>&)> disturb;
    };
    const Case cases[] = {
        {"workers held at random moments",
         [](const std::vector<pid_t>& pool) { return std::make_shared<RandomHolds>(pool); }},
        {"every worker but the caller held",
         [](const std::vector<pid_t>& pool) { return std::make_shared<HeldThreads>(pool); }},
        {"15 workers on two cores", [](const std::vector<pid_t>&) { return std::make_shared<FewCores>(2); }},
    };
    ForceThreads::setCount(threads);
    // A call on every worker, so that the pool has all its threads.
    runOnEveryWorker(threads, [](int) {});
    const std::vector<pid_t> pool = otherThreadsOfThisProcess();
    ASSERT_GE(pool.size(), static_cast<std::size_t>(threads - 1));
    for (const Case& c : cases) {
        std::vector<std::vector<CellState>> actual;
        {
            const std::shared_ptr<void> disturbance = c.disturb(pool);
            Watchdog watchdog([&] {
                std::fprintf(stderr, "%s: the growth steps hang\n", c.name);
                std::abort();
            });
            actual = growthTrail();
            watchdog.done();
        }
        ASSERT_EQ(expected.size(), actual.size()) << c.name;
        for (std::size_t stage = 0; stage < expected.size(); ++stage) {
            ASSERT_EQ(expected[stage].size(), actual[stage].size()) << c.name << ", stage " << stage;
            for (std::size_t i = 0; i < expected[stage].size(); ++i)
                ASSERT_EQ(0, std::memcmp(&expected[stage][i], &actual[stage][i], sizeof(CellState)))
                    << c.name << ", stage " << stage << ", cell " << i;
        }
    }
    ForceThreads::setCount(0);
}

TEST(DisturbedThreads, BackToBackCallsEndWhileWorkersAreHeldAtRandom)
{
    // Short calls one after the other, as diffusion steps come: workers held at random moments
    // come late to a call, some when it is closed or the next one has begun, and must neither
    // be waited for nor upset the count of the workers inside the next call.
    constexpr int threads = 16;
    runOnEveryWorker(threads, [](int) {});
    const std::vector<pid_t> pool = otherThreadsOfThisProcess();
    ASSERT_GE(pool.size(), static_cast<std::size_t>(threads - 1));
    std::vector<int> done(512);
    const RandomHolds holds(pool);
    Watchdog watchdog([] {
        std::fprintf(stderr, "back-to-back calls hang\n");
        std::abort();
    });
    for (int call = 0; call < 100000; ++call) {
        SharedPieces pieces(static_cast<int>(done.size()), ForceThreads::shareUnit, threads);
        ForceThreads::run(threads, [&](int w) {
            pieces.take(w, [&](int, int first, int last) {
                for (int i = first; i < last; ++i)
                    ++done[static_cast<std::size_t>(i)];
            });
            if (w == 0)
                pieces.wait();
        });
    }
    watchdog.done();
    EXPECT_EQ(std::vector<int>(done.size(), 100000), done);
}
