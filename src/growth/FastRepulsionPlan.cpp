// The choice of wavefront rows and thread count of a fast repulsion pass.
#include "growth/FastRepulsionPlan.h"

#include <algorithm>

namespace {
// Below this many cells one thread is fastest: waking the others costs more than the whole pass
// (64 cells: 7.6 us on one thread, 12 us on 15; 128 cells: 28 us on one, 16 us on 15).
constexpr int threadsPayFrom = 96;
// Time of a row tile and of a shared tile on all cores, in shared tiles of one thread. One
// thread spends 0.91 of a shared tile's time on a row tile (full rows against the wavefront
// alone, one thread, 2000 to 10000 cells: 0.90 to 0.915; 0.86 to 0.87 before the shared tile
// lost its three blends per row). With every core busy (5000 cells, 15 threads) the wavefront's
// tiles took 1.42 times their time on one thread and full-row pieces 1.07 times theirs: a shared
// tile's column sums come from the core of the row before.
constexpr double rowTileCost = 0.91;
constexpr double sharedTileCost = 1.33;
// The wavefront's fill and drain, in tiles per thread it keeps busy: at 5000 cells on 15 threads,
// 68 wavefront rows took 3.37 ms, 72 rows 3.69 ms and all 79 rows 4.06 ms (best of three each).
// A wavefront of k rows keeps at most about k/2 threads busy, as each row waits for the one
// before and the rows get shorter; the others take full rows meanwhile. Charging the ramp for
// all p threads made short wavefronts look dear: on 15 threads (best of 8 x 40 passes) 1000
// cells took 0.212 ms with 0 rows and 0.202 ms with 5; 2000 cells 0.704 ms with 0 rows and
// 0.677 with 16; 2500 cells 0.985 ms with 17 rows and 0.939 with 23; 3000 cells 1.304 ms with
// 30 rows, 1.326 with 28 and 1.336 with 32. Charged for min(p, k/2) threads the plan picks 5,
// 16, 23 and 30 rows there; from about 4000 cells on, k/2 exceeds p and nothing changes.
constexpr double rampTiles = 4.0;
} // namespace

int repulsionBlocks(int cellCount)
{
    return (cellCount + repulsionBlockSize - 1) / repulsionBlockSize;
}

FastRepulsionPlan fastRepulsionPlan(int cellCount, int threads)
{
    FastRepulsionPlan plan;
    const int blocks = repulsionBlocks(cellCount);
    plan.workers = cellCount < threadsPayFrom ? 1 : std::max(1, threads);
    plan.sharedRows = blocks;
    if (plan.workers == 1)
        return plan;

    // Time of the pass in tiles of one thread: the larger of the wavefront's own time, and the
    // whole work spread evenly, which the full rows can be where the wavefront leaves threads
    // idle. The wavefront of k rows takes its work per thread plus its fill and drain, about
    // rampTiles tiles for each thread it keeps busy, or its chain of 2k tiles when that is longer.
    const double p = plan.workers;
    double best = 0.0;
    for (int k = blocks; k >= 0; --k) {
        const double sharedWork = 0.5 * k * k;
        const double rowWork = static_cast<double>(blocks) * blocks - static_cast<double>(k) * k;
        const double wavefront = k == 0 ? 0.0 : sharedTileCost * std::max(sharedWork / p + rampTiles * std::min(p, 0.5 * k), 2.0 * k);
        const double spread = (sharedTileCost * sharedWork + rowTileCost * rowWork) / p;
        const double time = std::max(wavefront, spread);
        if (k == blocks || time < best) {
            best = time;
            plan.sharedRows = k;
        }
    }
    return plan;
}
