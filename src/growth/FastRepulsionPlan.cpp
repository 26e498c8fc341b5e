// The choice of wavefront rows and thread count of a fast repulsion pass.
#include "growth/FastRepulsionPlan.h"

#include <algorithm>

namespace {
// Below this many cells one thread is fastest: waking the others costs more than the whole pass
// (64 cells: 7.6 us on one thread, 12 us on 15; 128 cells: 28 us on one, 16 us on 15).
constexpr int threadsPayFrom = 96;
// Time of a row tile and of a shared tile on all cores, in shared tiles of one thread. Timed
// inside the pass at 5000 cells (before the tiles worked in stages): one thread spent 13.0 us on
// a shared tile and 11.0 us on a row tile's worth of full-row pieces; with 15 threads busy a row
// tile took 13.2 us (1.02). In a growth at 4700 cells a shared tile on 15 threads now costs
// 1.4-1.6 times its one-thread cost (10.3-11.4 us against 7.1-7.35 us) and a full-row piece
// 1.17-1.34 times (73-84 us against 63 us), more at 2100-3000 cells. Most of that is the
// machine, not the pass: its processors share their cores with other work, and the same
// one-thread tile loop took 6.6-7.1 us on some of them and 10-13 us on others at the same time
// (bench/core-speeds.sh shows it for a whole pass). Only the ratio of the two
// costs moves the plan: charged 1.6 instead of 1.3 (with the fill and drain below), it picks
// 14, 21, 26, 47 and 61 wavefront rows at 2100, 2600, 3000, 4000 and 4700 cells instead of 16,
// 23, 29, 50 and 63, and in the growth of seed 42 (plans taking turns pass by pass, as below)
// the passes took 0.5-3.0 % less in 6 of 6 growths, 0-10 % less at 1800-2600 cells; 1.45 gained
// 0.2-1.7 %, 1.1 lost 1.4-3.3 %.
constexpr double rowTileCost = 1.02;
constexpr double sharedTileCost = 1.6;
// A row tile's worth of full-row pieces on one thread, in shared tiles of one thread: 63 us for a
// piece of 8 cells with 4779 partners, 7.1 us for a shared tile, in a growth at 4700 cells.
constexpr double oneThreadRowTileCost = 0.95;
// The wavefront's fill and drain, in tiles per thread it keeps busy: a wavefront of k rows keeps
// at most about k/2 threads busy, as each row waits for the one before and the rows get shorter;
// the others take full rows meanwhile. Measured in the growth of seed 42 (cycles 25,10,1,1,1,1)
// on 15 threads, with two plans taking turns pass by pass, so that both meet the same embryos
// and the same load, and compared by the median pass per 100 cells, with shared tiles charged
// 1.3: charged 8 tiles the plan picks 3, 13, 22, 41 and 57 rows at 1000, 2100, 3000, 4000 and
// 4700 cells; charged 5 it picks 5, 17, 29, 50 and 64, and in 6 growths passes took 2.27-2.69 ms
// instead of 2.34-2.83 ms at 4700 cells, 1.65-2.05 instead of 1.76-2.26 ms at 4000 (one growth
// 2.42 against 2.26) and 1.00-1.20 instead of 1.05-1.28 ms at 3000 (4-8 % less), unchanged at
// 1000-2100 cells. Charged 4 or 6 it was 2-3 % slower than 5; with 4 tiles more rows from 1800
// cells on cost time, with 6 fewer from 3000 cells on.
constexpr double rampTiles = 5.0;
} // namespace

int repulsionBlocks(int cellCount)
{
    return (cellCount + repulsionBlockSize - 1) / repulsionBlockSize;
}

FastRepulsionPlan fastRepulsionPlan(int cellCount, int threads, double takingPart)
{
    FastRepulsionPlan plan;
    const int blocks = repulsionBlocks(cellCount);
    plan.workers = cellCount < threadsPayFrom ? 1 : std::max(1, threads);
    plan.sharedRows = blocks;
    // On one thread the pass of k shared rows costs k^2 / 2 shared tiles and the rest in full
    // rows, so either every row is shared or none is: none where few cells take part.
    if (plan.workers == 1) {
        if (oneThreadRowTileCost * takingPart < 0.5)
            plan.sharedRows = 0;
        return plan;
    }

    // Time of the pass in tiles of one thread: the larger of the wavefront's own time, and the
    // whole work spread evenly, which the full rows can be where the wavefront leaves threads
    // idle. The wavefront of k rows takes its work per thread plus its fill and drain, about
    // rampTiles tiles for each thread it keeps busy, or its chain of 2k tiles when that is longer.
    // The full rows and the tails work on the cells taking part only.
    const double p = plan.workers;
    double best = 0.0;
    for (int k = blocks; k >= 0; --k) {
        const double sharedWork = 0.5 * k * k;
        const double rowWork = takingPart * (static_cast<double>(blocks) * blocks - static_cast<double>(k) * k);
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
