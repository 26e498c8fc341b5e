// The fast repulsion kernel: the cells are cut into blocks, and tile (I, J), I <= J, adds the
// terms of the pairs of block I with block J to both blocks' sums. A cell's sum must see its
// partners in ascending order, so tile (I, J) waits for tile (I-1, J) (earlier partners of
// block J) and follows tile (I, J-1) on the same thread. Row blocks are handed out in order and
// each row trails the one before it: a wavefront that keeps every core busy.
#include "growth/FastRepulsion.h"

#include "growth/ForceThreads.h"
#include "growth/RepulsionTileData.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {
// Cells per block: a tile of 64 x 64 pairs takes microseconds, long against the hand-over
// between rows and short against a step.
constexpr int blockSize = 64;

// Per-row progress: one past the last column block of the row that is done. One cache line
// each, so that rows written by different threads do not share one.
struct alignas(64) RowProgress {
    std::atomic<int> columnsDone{0};
};

// The working arrays, kept from step to step so that a run does not allocate them anew.
struct Workspace {
    std::vector<double> x, y, z, parent1, parent2, sumX, sumY, sumZ;
    std::vector<long long> takesPart;
    std::vector<unsigned char> unitPlain;
    std::vector<std::pair<int, int>> relations;
    std::vector<int> relatedStart, relatedUnits;
    std::unique_ptr<RowProgress[]> progress;
    int progressRows = 0;

    RepulsionTileData lay(const RepulsionInput& input)
    {
        const int padded = (input.cellCount + blockSize - 1) / blockSize * blockSize;
        const std::size_t n = static_cast<std::size_t>(padded);
        for (std::vector<double>* v : {&x, &y, &z, &parent1, &parent2, &sumX, &sumY, &sumZ})
            v->resize(n);
        takesPart.resize(n);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (int i = 0; i < padded; ++i) {
            const bool real = i < input.cellCount;
            const CVertexStruct* c = real ? &input.cells[i] : nullptr;
            x[i] = real ? c->x : nan;
            y[i] = real ? c->y : nan;
            z[i] = real ? c->z : nan;
            parent1[i] = real ? c->parent1 : -1.0;
            parent2[i] = real ? c->parent2 : -1.0;
            takesPart[i] = real && (!input.takesPart || input.takesPart[i]) ? -1LL : 0LL;
            sumX[i] = sumY[i] = sumZ[i] = 0.0;
        }
        summariseUnits(input, padded / maskUnit);

        const int rows = padded / blockSize;
        if (rows > progressRows) {
            progress.reset(new RowProgress[static_cast<std::size_t>(rows)]);
            progressRows = rows;
        }
        for (int r = 0; r < rows; ++r)
            progress[r].columnsDone.store(0, std::memory_order_relaxed);

        RepulsionTileData data;
        data.x = x.data();
        data.y = y.data();
        data.z = z.data();
        data.parent1 = parent1.data();
        data.parent2 = parent2.data();
        data.takesPart = takesPart.data();
        data.unitPlain = unitPlain.data();
        data.relatedStart = relatedStart.data();
        data.relatedUnits = relatedUnits.data();
        data.sumX = sumX.data();
        data.sumY = sumY.data();
        data.sumZ = sumZ.data();
        data.cellCount = input.cellCount;
        data.blockSize = blockSize;
        data.radiusSquared = input.radiusSquared;
        data.kk = input.kk;
        return data;
    }

    // Which units take part whole, and which pairs of units hold a parent and its dependent.
    void summariseUnits(const RepulsionInput& input, int units);
};

void Workspace::summariseUnits(const RepulsionInput& input, int units)
{
    unitPlain.assign(static_cast<std::size_t>(units), 1);
    relations.clear();
    for (int i = 0; i < input.cellCount; ++i) {
        if (!takesPart[static_cast<std::size_t>(i)])
            unitPlain[static_cast<std::size_t>(i / maskUnit)] = 0;
        for (const short parent : {input.cells[i].parent1, input.cells[i].parent2}) {
            if (parent >= 0)
                relations.emplace_back(std::minmax(i / maskUnit, parent / maskUnit));
        }
    }
    std::sort(relations.begin(), relations.end());
    relations.erase(std::unique(relations.begin(), relations.end()), relations.end());
    relatedStart.assign(static_cast<std::size_t>(units) + 1, 0);
    relatedUnits.clear();
    for (const std::pair<int, int>& r : relations) {
        ++relatedStart[static_cast<std::size_t>(r.first) + 1];
        relatedUnits.push_back(r.second);
    }
    for (int u = 0; u < units; ++u)
        relatedStart[static_cast<std::size_t>(u) + 1] += relatedStart[static_cast<std::size_t>(u)];
}

RepulsionTileKernel tileKernel(RepulsionLanes lanes)
{
    switch (lanes) {
    case RepulsionLanes::avx512:
        return avx512RepulsionTile();
    case RepulsionLanes::avx2:
        return avx2RepulsionTile();
    case RepulsionLanes::sse2:
        break;
    }
    return sse2RepulsionTile();
}

// Spins briefly, then yields: the row ahead is normally a tile away, but on a loaded machine
// its thread may have lost its core.
void waitForColumn(const RowProgress& row, int column)
{
    for (int spins = 0; row.columnsDone.load(std::memory_order_acquire) <= column; ++spins) {
        if (spins < 2000)
            _mm_pause();
        else
            std::this_thread::yield();
    }
}

// Each worker's smallest distance, on a cache line of its own.
struct alignas(64) WorkerMinDist {
    double value;
};
} // namespace

bool lanesSupported(RepulsionLanes lanes)
{
    switch (lanes) {
    case RepulsionLanes::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    case RepulsionLanes::avx2:
        return __builtin_cpu_supports("avx2");
    case RepulsionLanes::sse2:
        break;
    }
    return true;
}

RepulsionLanes widestLanes()
{
    static const RepulsionLanes widest = lanesSupported(RepulsionLanes::avx512) ? RepulsionLanes::avx512
                                         : lanesSupported(RepulsionLanes::avx2) ? RepulsionLanes::avx2
                                                                                : RepulsionLanes::sse2;
    return widest;
}

float fastRepulsion(const RepulsionInput& input, CVector* push, float minDist)
{
    return fastRepulsionWith(input, push, minDist, widestLanes(), ForceThreads::count());
}

float fastRepulsionWith(const RepulsionInput& input, CVector* push, float minDist, RepulsionLanes lanes,
                        int threads)
{
    thread_local Workspace workspace;
    const RepulsionTileData data = workspace.lay(input);
    const RepulsionTileKernel tile = tileKernel(lanes);
    const int blocks = (input.cellCount + blockSize - 1) / blockSize;
    const int workers = std::max(1, std::min(threads, blocks));

    std::vector<WorkerMinDist> found(static_cast<std::size_t>(workers), WorkerMinDist{minDist});
    std::atomic<int> nextRow{0};
    RowProgress* progress = workspace.progress.get();
    ForceThreads::run(workers, [&](int worker) {
        double& workerMinDist = found[static_cast<std::size_t>(worker)].value;
        for (int row = nextRow++; row < blocks; row = nextRow++) {
            for (int column = row; column < blocks; ++column) {
                if (row > 0)
                    waitForColumn(progress[row - 1], column);
                tile(data, row, column, workerMinDist);
                progress[row].columnsDone.store(column + 1, std::memory_order_release);
            }
        }
    });

    for (const WorkerMinDist& f : found)
        minDist = std::min(minDist, static_cast<float>(f.value));
    for (int i = 0; i < input.cellCount; ++i) {
        if (data.takesPart[i])
            push[i] = CVector(data.sumX[i], data.sumY[i], data.sumZ[i]);
    }
    return minDist;
}

RepulsionKernel defaultRepulsionKernel()
{
    const char* name = std::getenv("KELMORA_KERNEL");
    if (name && std::strcmp(name, "reference") == 0)
        return referenceRepulsion;
    return fastRepulsion;
}
