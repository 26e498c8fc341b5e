// The fast repulsion kernel: the cells are cut into blocks, and tile (I, J), I <= J, adds the
// terms of the pairs of block I with block J to both blocks' sums. A cell's sum must see its
// partners in ascending order, so tile (I, J) waits for tile (I-1, J) (earlier partners of
// block J) and follows tile (I, J-1). A row is worked on by one thread at a time, but any
// thread may take it up where it stopped: a thread whose row must wait moves on to another row
// with a tile ready, the lowest first, so the wavefront keeps every core busy.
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
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace {
// Cells per block: a tile of 64 x 64 pairs takes microseconds, long against the hand-over
// between rows and short against a step.
constexpr int blockSize = 64;

// Allocates on cache-line boundaries, so that blocks of cells that different threads write
// never share a line.
template <class T>
struct LineAligned {
    using value_type = T;
    LineAligned() = default;
    template <class U>
    LineAligned(const LineAligned<U>&)
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(64))); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(64)); }
    bool operator==(const LineAligned&) const { return true; }
    bool operator!=(const LineAligned&) const { return false; }
};
template <class T>
using LineVector = std::vector<T, LineAligned<T>>;

// Per-row progress: one past the last column block of the row that is done, and whether a
// thread is working on the row. One cache line each, so that rows do not share one.
struct alignas(64) RowProgress {
    std::atomic<int> columnsDone{0};
    std::atomic<bool> taken{false};
};

// The working arrays, kept from step to step so that a run does not allocate them anew.
struct Workspace {
    LineVector<double> x, y, z, parent1, parent2, sumX, sumY, sumZ;
    LineVector<long long> takesPart;
    std::vector<unsigned char> unitPlain;
    std::vector<std::pair<int, int>> relations;
    std::vector<int> relatedStart, relatedUnits;
    std::unique_ptr<RowProgress[]> progress;
    int progressRows = 0;

    RepulsionTileData lay(const RepulsionInput& input)
    {
        const int padded = (input.cellCount + blockSize - 1) / blockSize * blockSize;
        const std::size_t n = static_cast<std::size_t>(padded);
        for (LineVector<double>* v : {&x, &y, &z, &parent1, &parent2, &sumX, &sumY, &sumZ})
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
        for (int r = 0; r < rows; ++r) {
            progress[r].columnsDone.store(r, std::memory_order_relaxed);
            progress[r].taken.store(false, std::memory_order_relaxed);
        }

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

// Works on the lowest row whose next tile is ready and that no other thread has, as long as
// its tiles stay ready. False when no row could be taken.
bool advanceSomeRow(const RepulsionTileData& data, RepulsionTileKernel tile, RowProgress* progress, int blocks,
                    std::atomic<int>& firstUnfinished, double& minDist)
{
    const auto ready = [&](int row, int column) {
        return row == 0 || progress[row - 1].columnsDone.load(std::memory_order_acquire) > column;
    };
    for (int row = firstUnfinished.load(std::memory_order_relaxed); row < blocks; ++row) {
        RowProgress& p = progress[row];
        const int next = p.columnsDone.load(std::memory_order_acquire);
        if (next == blocks) {
            int finished = row;
            firstUnfinished.compare_exchange_strong(finished, row + 1, std::memory_order_relaxed);
            continue;
        }
        if (!ready(row, next) || p.taken.exchange(true, std::memory_order_acquire))
            continue;
        // Another thread may have moved the row on before this one took it.
        int column = p.columnsDone.load(std::memory_order_acquire);
        for (; column < blocks && ready(row, column); ++column) {
            tile(data, row, column, minDist);
            p.columnsDone.store(column + 1, std::memory_order_release);
        }
        p.taken.store(false, std::memory_order_release);
        return true;
    }
    return false;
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

float fastRepulsionWith(const RepulsionInput& input, CVector* push, float minDist, RepulsionLanes lanes, int threads)
{
    thread_local Workspace workspace;
    const RepulsionTileData data = workspace.lay(input);
    const RepulsionTileKernel tile = tileKernel(lanes);
    const int blocks = (input.cellCount + blockSize - 1) / blockSize;
    // The wavefront holds about half as many rows as there are blocks; more threads would wait.
    const int workers = std::max(1, std::min(threads, (blocks + 1) / 2));

    std::vector<WorkerMinDist> found(static_cast<std::size_t>(workers), WorkerMinDist{minDist});
    std::atomic<int> firstUnfinished{0};
    RowProgress* progress = workspace.progress.get();
    ForceThreads::run(workers, [&](int worker) {
        double& workerMinDist = found[static_cast<std::size_t>(worker)].value;
        // Idle only at the start and the end of the wavefront, briefly; on a loaded machine
        // the thread holding the row everybody waits for may have lost its core.
        for (int idle = 0; firstUnfinished.load(std::memory_order_relaxed) < blocks;) {
            if (advanceSomeRow(data, tile, progress, blocks, firstUnfinished, workerMinDist))
                idle = 0;
            else if (++idle < 2000)
                _mm_pause();
            else
                std::this_thread::yield();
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
