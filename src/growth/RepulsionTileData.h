// The cells of one fast repulsion pass laid out for vector lanes, and what one tile reports.
#pragma once

// Structure of arrays over the cells 0 .. paddedCount-1; padding cells have NaN positions, so
// they are never within the radius of anything. Parents and indices are held as doubles so that
// their comparisons give masks as wide as the double-precision lanes.
// Cells per unit of the mask summaries; a multiple of every lane count.
constexpr int maskUnit = 8;

// The running sums lie in runs of sumsRun cells (one block), each run followed by sumsGap unused
// entries. A wavefront tile adds to its column block's sums while the thread of the row before
// adds to the next block's; were the blocks' sums side by side, the processor's prefetching of
// the lines past one block would take those lines from the other core, which then has to fetch
// them back, on every tile. A run is a multiple of every lane count, so no vector of sums
// crosses a gap.
constexpr int sumsRun = 64;
constexpr int sumsGap = 64;

[[gnu::always_inline]] inline int sumPosition(int cell)
{
    return cell + cell / sumsRun * sumsGap;
}

struct RepulsionTileData {
    const double* x = nullptr;
    const double* y = nullptr;
    const double* z = nullptr;
    const double* parent1 = nullptr;
    const double* parent2 = nullptr;
    // All bits set where the cell takes part, zero elsewhere.
    const long long* takesPart = nullptr;
    // Per unit of maskUnit cells: 1 when every cell of the unit takes part.
    const unsigned char* unitPlain = nullptr;
    // For each unit u, relatedUnits[relatedStart[u] .. relatedStart[u+1]) lists in ascending
    // order the units v >= u holding a cell that is a parent of a cell of u or the other way.
    // Only the pairs of related or not plain units need the parent and taking-part masks.
    const int* relatedStart = nullptr;
    const int* relatedUnits = nullptr;
    // The box of each group of the lanes' width (cells g L .. g L + L-1 for group g): the
    // smallest and largest x, y and z of its cells at finite positions, +inf and -inf where it has
    // none; L empty groups follow the last (CellGroupBounds).
    const double* groupLow[3] = {};
    const double* groupHigh[3] = {};
    // Running repulsion sum of every cell, at sumPosition(cell); each tile adds its terms in
    // ascending partner order.
    double* sumX = nullptr;
    double* sumY = nullptr;
    double* sumZ = nullptr;
    int cellCount = 0;
    // Cells per row or column block; a multiple of every lane count.
    int blockSize = 0;
    double radiusSquared = 0.0;
    double kk = 0.0;
    // Cell groups whose counted pairs are all at least this far apart share one reciprocal of w
    // among a term's components (reciprocalDistanceFloor); the others divide.
    double reciprocalFrom = __builtin_inf();
};

// Adds the pair terms of row block `rowBlock` with column block `columnBlock` (not smaller):
// each term goes to the row cell and, negated, to the column cell. Lowers minDist (a double
// holding a float) to the smallest distance of a counted pair.
using RepulsionTileKernel = void (*)(const RepulsionTileData& data, int rowBlock, int columnBlock, double& minDist);

// Adds to each taking-part cell of rowBegin .. rowEnd-1 its terms with the partners
// columnBegin .. columnEnd-1, leaving the partners' sums alone; lowers minDist like the tile. All
// four are multiples of maskUnit; partners past the cells are padding.
using RepulsionRowKernel = void (*)(const RepulsionTileData& data, int rowBegin, int rowEnd, int columnBegin,
                                    int columnEnd, double& minDist);

struct RepulsionTileKernels {
    RepulsionTileKernel tile;
    RepulsionRowKernel row;
    // Cells per lane group: the kernels' vector width in doubles.
    int groupCells;
};

RepulsionTileKernels sse2RepulsionTiles();
RepulsionTileKernels avx2RepulsionTiles();
RepulsionTileKernels avx512RepulsionTiles();
