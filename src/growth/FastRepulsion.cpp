// The fast repulsion kernel: the cells are cut into blocks. In the wavefront (row blocks below
// the plan's sharedRows), tile (I, J), I <= J, adds the terms of the pairs of block I with block
// J to both blocks' sums. A cell's sum must see its partners in ascending order, so tile (I, J)
// waits for tile (I-1, J) (earlier partners of block J) and follows tile (I, J-1). A wavefront
// row is worked on by one thread at a time, but any thread may take it up where it stopped: a
// thread whose row must wait moves on to another row with a tile ready, the lowest first.
// The terms with the cells past the wavefront are row pieces: a few cells each adding their own
// terms with a range of partners, in ascending order. A wavefront row's tail (its partners past
// the wavefront) can follow once the row is through the wavefront; the cells past it sum all
// their partners themselves, and need nobody. Threads the wavefront leaves idle take pieces.
#include "growth/FastRepulsion.h"

#include "growth/CellGroupBounds.h"
#include "growth/ForceThreads.h"
#include "growth/ReciprocalDistance.h"
#include "growth/RepulsionTileData.h"
#include "growth/SharedPieces.h"
#include "growth/SpinWait.h"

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

static_assert(repulsionBlockSize == sumsRun, "every block's sums are a run of their own");

namespace {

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
    std::vector<int> relatedStart, relatedUnits, filled;
    CellGroupBounds bounds;
    // The pairs of units (lower, higher) that a cell and one of its parents make, gathered for
    // each piece of the layout from its cells.
    std::vector<std::vector<std::pair<int, int>>> relations;
    std::unique_ptr<RowProgress[]> progress;
    int progressRows = 0;

    // Sizes the arrays and sets the row progress; the cells are laid out by layCells in
    // `pieces` pieces, then the units summarised by summariseUnits, which also points `data` at
    // its lists.
    RepulsionTileData prepare(const RepulsionInput& input, int pieces, int groupCells)
    {
        const int blockSize = repulsionBlockSize;
        const int padded = (input.cellCount + blockSize - 1) / blockSize * blockSize;
        const std::size_t n = static_cast<std::size_t>(padded);
        for (LineVector<double>* v : {&x, &y, &z, &parent1, &parent2})
            v->resize(n);
        for (LineVector<double>* v : {&sumX, &sumY, &sumZ})
            v->resize(static_cast<std::size_t>(sumPosition(padded)));
        takesPart.resize(n);
        unitPlain.resize(n / maskUnit);
        bounds.resize(padded, groupCells);
        // Room for two relations a cell, so that no worker allocates.
        relations.resize(static_cast<std::size_t>(pieces));
        for (std::vector<std::pair<int, int>>& piece : relations)
            piece.reserve(2 * static_cast<std::size_t>(SharedPieces::cellsPerPiece));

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
        data.sumX = sumX.data();
        data.sumY = sumY.data();
        data.sumZ = sumZ.data();
        data.cellCount = input.cellCount;
        data.blockSize = blockSize;
        data.radiusSquared = input.radiusSquared;
        data.kk = input.kk;
        data.reciprocalFrom = reciprocalDistanceFloor(input.radiusSquared, input.kk);
        bounds.share(data);
        return data;
    }

    // Cells begin .. end-1 of the padded range, laid out as piece `piece`, which also notes
    // whether the units that start among them take part whole, the relations of their cells and
    // the boxes of the groups that start among them.
    void layCells(const RepulsionInput& input, int begin, int end, int piece)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::vector<std::pair<int, int>>& found = relations[static_cast<std::size_t>(piece)];
        found.clear();
        for (int i = begin; i < end; ++i) {
            const bool real = i < input.cellCount;
            const CVertexStruct* c = real ? &input.cells[i] : nullptr;
            x[i] = real ? c->x : nan;
            y[i] = real ? c->y : nan;
            z[i] = real ? c->z : nan;
            parent1[i] = real ? c->parent1 : -1.0;
            parent2[i] = real ? c->parent2 : -1.0;
            takesPart[i] = real && (!input.takesPart || input.takesPart[i]) ? -1LL : 0LL;
            const std::size_t at = static_cast<std::size_t>(sumPosition(i));
            sumX[at] = sumY[at] = sumZ[at] = 0.0;
            for (const short parent : {real ? c->parent1 : short(-1), real ? c->parent2 : short(-1)}) {
                if (parent >= 0)
                    found.push_back(std::minmax(i / maskUnit, parent / maskUnit));
            }
        }
        // A unit belongs to the piece with its first cell; only its real cells count.
        for (int u = (begin + maskUnit - 1) / maskUnit; u * maskUnit < end; ++u) {
            unsigned char plain = 1;
            for (int i = u * maskUnit; i < std::min((u + 1) * maskUnit, input.cellCount); ++i) {
                if (input.takesPart && !input.takesPart[i])
                    plain = 0;
            }
            unitPlain[static_cast<std::size_t>(u)] = plain;
        }
        bounds.bound(input.cells, input.cellCount, begin, end);
    }

    // Which units hold a parent and its dependent, from the pieces' relations; points data at
    // them and at the units that take part whole.
    void summariseUnits(const RepulsionInput& input, RepulsionTileData& data);
};

void Workspace::summariseUnits(const RepulsionInput& input, RepulsionTileData& data)
{
    const int units = (input.cellCount + data.blockSize - 1) / data.blockSize * data.blockSize / maskUnit;
    // Each parent of a cell relates the two units (lower, higher). They are bucketed by the lower
    // unit, then sorted and made unique within each bucket, which holds only a few: a sort of
    // them all would take longer than the rest of a small embryo's layout.
    const auto eachRelation = [&](const auto& visit) {
        for (const std::vector<std::pair<int, int>>& found : relations) {
            for (const std::pair<int, int>& r : found)
                visit(static_cast<std::size_t>(r.first), r.second);
        }
    };
    relatedStart.assign(static_cast<std::size_t>(units) + 1, 0);
    eachRelation([&](std::size_t low, int) { ++relatedStart[low + 1]; });
    for (std::size_t u = 0; u < static_cast<std::size_t>(units); ++u)
        relatedStart[u + 1] += relatedStart[u];
    relatedUnits.resize(static_cast<std::size_t>(relatedStart.back()));
    filled.assign(relatedStart.begin(), relatedStart.end() - 1);
    eachRelation([&](std::size_t low, int high) { relatedUnits[static_cast<std::size_t>(filled[low]++)] = high; });

    int kept = 0;
    int begin = 0;
    for (std::size_t u = 0; u < static_cast<std::size_t>(units); ++u) {
        const int end = relatedStart[u + 1];
        std::sort(relatedUnits.begin() + begin, relatedUnits.begin() + end);
        relatedStart[u] = kept;
        for (int k = begin; k < end; ++k) {
            const int v = relatedUnits[static_cast<std::size_t>(k)];
            if (kept == relatedStart[u] || relatedUnits[static_cast<std::size_t>(kept) - 1] != v)
                relatedUnits[static_cast<std::size_t>(kept++)] = v;
        }
        begin = end;
    }
    relatedStart.back() = kept;
    relatedUnits.resize(static_cast<std::size_t>(kept));
    data.unitPlain = unitPlain.data();
    data.relatedStart = relatedStart.data();
    data.relatedUnits = relatedUnits.data();
}

RepulsionTileKernels tileKernels(RepulsionLanes lanes)
{
    switch (lanes) {
    case RepulsionLanes::avx512:
        return avx512RepulsionTiles();
    case RepulsionLanes::avx2:
        return avx2RepulsionTiles();
    case RepulsionLanes::sse2:
        break;
    }
    return sse2RepulsionTiles();
}

// Cells per piece of a row tail or a full row: few, so that the pieces, which need nobody, end
// the pass evenly on every thread.
constexpr int pieceCells = maskUnit;

// The work of one pass: the wavefront tiles, then the row tails and the full rows in pieces.
class RepulsionSchedule {
public:
    RepulsionSchedule(const RepulsionTileData& data, RepulsionTileKernels kernels, RowProgress* progress,
                      const FastRepulsionPlan& plan)
        : data_(data), kernels_(kernels), progress_(progress), sharedRows_(plan.sharedRows),
          sharedCells_(plan.sharedRows * repulsionBlockSize), piecesPerRow_(repulsionBlockSize / pieceCells),
          paddedCells_(repulsionBlocks(data.cellCount) * repulsionBlockSize),
          tailPieces_(sharedCells_ < paddedCells_ ? sharedRows_ * piecesPerRow_ : 0),
          fullPieces_(std::max(0, (data.cellCount - sharedCells_ + pieceCells - 1) / pieceCells))
    {
    }

    // Whether worker `worker` should stay: while pieces are left to hand out, any worker may take
    // one, and all of them stay so that the pass ends soonest; a wavefront row takes one thread at
    // a time, so once only rows are left, the workers below their number are enough and the
    // others stop, rather than spin on cores that other threads may need.
    bool workFor(int worker) const
    {
        return nextTail_.load(std::memory_order_relaxed) < tailPieces_ ||
               nextFull_.load(std::memory_order_relaxed) < fullPieces_ ||
               sharedRows_ - sharedRowsDone_.load(std::memory_order_acquire) > worker;
    }

    // The wavefront's tiles need the unit summary; row pieces do not.
    void summaryDone() { summarised_.store(true, std::memory_order_release); }

    // Does one thing that is ready: wavefront tiles first, as they hold up others, then a row
    // tail, then a piece of a full row. False when nothing was ready.
    bool advance(double& minDist)
    {
        return (summarised_.load(std::memory_order_acquire) && advanceSomeRow(minDist)) || takeTail(minDist) ||
               takeFullRow(minDist);
    }

private:
    // Works on the lowest wavefront row whose next tile is ready and that no other thread has, as
    // long as its tiles stay ready.
    bool advanceSomeRow(double& minDist)
    {
        for (int row = firstUnfinished_.load(std::memory_order_relaxed); row < sharedRows_; ++row) {
            RowProgress& p = progress_[row];
            const int next = p.columnsDone.load(std::memory_order_acquire);
            if (next == sharedRows_) {
                int finished = row;
                firstUnfinished_.compare_exchange_strong(finished, row + 1, std::memory_order_relaxed);
                continue;
            }
            if (!ready(row, next) || p.taken.load(std::memory_order_relaxed) ||
                p.taken.exchange(true, std::memory_order_acquire))
                continue;
            // Another thread may have moved the row on, even through, before this one took it.
            const int start = p.columnsDone.load(std::memory_order_acquire);
            int column = start;
            for (; column < sharedRows_ && ready(row, column); ++column) {
                kernels_.tile(data_, row, column, minDist);
                p.columnsDone.store(column + 1, std::memory_order_release);
            }
            if (column == sharedRows_ && start < sharedRows_)
                sharedRowsDone_.fetch_add(1, std::memory_order_release);
            p.taken.store(false, std::memory_order_release);
            return true;
        }
        return false;
    }

    // Tile (row, column) of the wavefront needs the row before to have passed its column.
    bool ready(int row, int column) const
    {
        return row == 0 || progress_[row - 1].columnsDone.load(std::memory_order_acquire) > column;
    }

    // The terms of a wavefront row's cells with the cells past the wavefront, once the row is
    // through the wavefront. Rows get through in order, so the tails are handed out in order.
    bool takeTail(double& minDist)
    {
        int piece = nextTail_.load(std::memory_order_relaxed);
        while (piece < tailPieces_) {
            const int row = piece / piecesPerRow_;
            if (progress_[row].columnsDone.load(std::memory_order_acquire) < sharedRows_)
                return false;
            if (nextTail_.compare_exchange_weak(piece, piece + 1, std::memory_order_relaxed)) {
                const int begin = row * data_.blockSize + piece % piecesPerRow_ * pieceCells;
                kernels_.row(data_, begin, begin + pieceCells, sharedCells_, paddedCells_, minDist);
                return true;
            }
        }
        return false;
    }

    // All the terms of a few cells past the wavefront.
    bool takeFullRow(double& minDist)
    {
        if (nextFull_.load(std::memory_order_relaxed) >= fullPieces_)
            return false;
        const int piece = nextFull_.fetch_add(1, std::memory_order_relaxed);
        if (piece >= fullPieces_)
            return false;
        const int begin = sharedCells_ + piece * pieceCells;
        kernels_.row(data_, begin, begin + pieceCells, 0, paddedCells_, minDist);
        return true;
    }

    const RepulsionTileData& data_;
    const RepulsionTileKernels kernels_;
    RowProgress* const progress_;
    const int sharedRows_;
    const int sharedCells_;
    const int piecesPerRow_;
    const int paddedCells_;
    const int tailPieces_;
    const int fullPieces_;
    std::atomic<int> firstUnfinished_{0};
    std::atomic<int> sharedRowsDone_{0};
    std::atomic<int> nextTail_{0};
    std::atomic<int> nextFull_{0};
    std::atomic<bool> summarised_{false};
};

// The share of the units of maskUnit cells that hold a cell taking part. Full rows pass over the
// lane groups of which no cell takes part; a unit is whole lane groups, so the share of busy
// lane groups is not larger.
double takingPartShare(const RepulsionInput& input)
{
    if (!input.takesPart || input.cellCount == 0)
        return 1.0;
    const int units = (input.cellCount + maskUnit - 1) / maskUnit;
    int taking = 0;
    for (int u = 0; u < units; ++u) {
        const int end = std::min((u + 1) * maskUnit, input.cellCount);
        taking += std::any_of(input.takesPart + u * maskUnit, input.takesPart + end,
                              [](unsigned char part) { return part != 0; })
                      ? 1
                      : 0;
    }
    return static_cast<double>(taking) / units;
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
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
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
    return fastRepulsionPlanned(input, push, minDist, lanes,
                                fastRepulsionPlan(input.cellCount, threads, takingPartShare(input)));
}

float fastRepulsionPlanned(const RepulsionInput& input, CVector* push, float minDist, RepulsionLanes lanes,
                           const FastRepulsionPlan& plan)
{
    // The caller's workspace; inside the workers, the name would be each worker's own.
    thread_local Workspace callerWorkspace;
    Workspace& workspace = callerWorkspace;
    const RepulsionTileKernels kernels = tileKernels(lanes);
    // The layout and the hand-over of the sums go in pieces, in the force threads' shares: each
    // worker first lays out the cells it moved at the end of the step before, from its own cache,
    // and at the end hands on the sums of the cells where the force step goes on with them.
    SharedPieces layout(input.cellCount, SharedPieces::cellsPerPiece, plan.workers);
    SharedPieces handOver(input.cellCount, SharedPieces::cellsPerPiece, plan.workers);
    RepulsionTileData data = workspace.prepare(input, layout.pieceCount(), kernels.groupCells);
    RepulsionSchedule schedule(data, kernels, workspace.progress.get(), plan);
    const int paddedCells = repulsionBlocks(input.cellCount) * repulsionBlockSize;
    // The workers inside the pass's loop: once none is and nothing is left to hand out, every
    // term is summed. Worker 0 sees to that and tells the others through a flag of its own.
    std::atomic<int> inPass{0};
    std::atomic<bool> summed{false};
    const auto passDone = [&] {
        if (schedule.workFor(0))
            return false;
        // Pairs with the fence after a worker counts itself in, before it takes any work: whoever
        // saw the last of the work taken sees that worker counted.
        std::atomic_thread_fence(std::memory_order_acquire);
        return inPass.load(std::memory_order_acquire) == 0;
    };

    std::vector<WorkerMinDist> found(static_cast<std::size_t>(plan.workers), WorkerMinDist{minDist});
    ForceThreads::run(plan.workers, [&](int worker) {
        // Nothing starts before all is laid out; worker 0 then summarises the units, which only
        // the wavefront needs.
        layout.takeAndWait(worker, [&](int piece, int first, int last) {
            workspace.layCells(input, first, last == input.cellCount ? paddedCells : last, piece);
        });
        if (worker == 0) {
            workspace.summariseUnits(input, data);
            schedule.summaryDone();
        }

        double& workerMinDist = found[static_cast<std::size_t>(worker)].value;
        inPass.fetch_add(1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        // Waits are brief: at the start of the wavefront, or when the thread holding the row
        // everybody waits for lost its core.
        for (int idle = 0; schedule.workFor(worker);) {
            if (schedule.advance(workerMinDist))
                idle = 0;
            else if (++idle < 2000)
                _mm_pause();
            else
                std::this_thread::yield();
        }
        inPass.fetch_sub(1, std::memory_order_acq_rel);
        if (worker == 0) {
            spinWait(passDone);
            summed.store(true, std::memory_order_release);
        } else {
            spinWait([&] { return summed.load(std::memory_order_acquire); });
        }
        handOver.take(worker, [&](int, int first, int last) {
            for (int i = first; i < last; ++i) {
                const int at = sumPosition(i);
                if (data.takesPart[i])
                    push[i] = CVector(data.sumX[at], data.sumY[at], data.sumZ[at]);
            }
        });
        if (worker == 0)
            handOver.wait();
    });

    for (const WorkerMinDist& f : found)
        minDist = std::min(minDist, static_cast<float>(f.value));
    return minDist;
}

RepulsionKernel defaultRepulsionKernel()
{
    const char* name = std::getenv("KELMORA_KERNEL");
    if (name && std::strcmp(name, "reference") == 0)
        return referenceRepulsion;
    return fastRepulsion;
}
