// How one fast repulsion pass is spread over threads. Rows of blocks below sharedRows form the
// wavefront: each pair term among them is computed once and used for both of its cells, so a
// tile must wait for the tiles before it. The cells from sharedRows on are full rows: each of
// them computes every term of its own, twice the work per pair, but never waits, so they keep
// busy the threads that the wavefront cannot use.
#pragma once

// Cells per block: a tile of 64 x 64 pairs takes microseconds, long against the hand-over
// between rows and short against a step. A multiple of maskUnit.
constexpr int repulsionBlockSize = 64;

int repulsionBlocks(int cellCount);

struct FastRepulsionPlan {
    // Row blocks 0 .. sharedRows-1 share the terms among them; later cells are full rows.
    int sharedRows = 0;
    int workers = 1;
};

// The plan that should finish soonest on at most `threads` threads, by the measured costs of the
// tiles. `takingPart` is the share of the cells that full rows work on: they pass over the groups
// of cells of which none takes part, while the wavefront's tiles work on every pair.
FastRepulsionPlan fastRepulsionPlan(int cellCount, int threads, double takingPart = 1.0);
