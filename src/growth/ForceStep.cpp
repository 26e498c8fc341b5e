// The shared force-step skeleton.
#include "growth/ForceStep.h"

#include "growth/ForceThreads.h"
#include "growth/NonFinitePositions.h"
#include "growth/RepulsionKernel.h"
#include "growth/SharedPieces.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>

namespace {
// Cells per force thread below which another thread costs more than it saves. Measured with the
// relaxation finish benchmark on 15 threads (microseconds for 64 / 128 / 256 cells a worker, and
// on one thread): 500 cells 19 / 23 / 31 / 31, 1000 cells 22 / 27 / 40 / 64, 2000 cells
// 34 / 31 / 47 / 140; 16 and 32 cells a worker gave the same as 64. With fewer workers than the
// repulsion pass, a worker's share is no longer the cells that pass left in its cache.
constexpr int cellsPerForceWorker = 64;

// How many cells ahead of its force the neighbour list of a cell is fetched.
constexpr int neighboursAhead = 8;

float forceLength(const CVector& force)
{
    return static_cast<float>(std::sqrt(force.x * force.x + force.y * force.y + force.z * force.z));
}

void placeOnMidpoint(CVertexStruct& c, const CVertexStruct& a, const CVertexStruct& b)
{
    c.x = static_cast<float>((static_cast<double>(a.x) + b.x) * 0.5);
    c.y = static_cast<float>((static_cast<double>(a.y) + b.y) * 0.5);
    c.z = static_cast<float>((static_cast<double>(a.z) + b.z) * 0.5);
    c.placed = 1;
}

// Puts dependent cell i on the midpoint of its parents when both are placed and it is not yet;
// whether it did.
bool placeOnPlacedParents(embryos& e, int i)
{
    CVertexStruct& c = e.cell(i);
    if (c.placed)
        return false;
    const CVertexStruct& a = e.cell(c.parent1);
    const CVertexStruct& b = e.cell(c.parent2);
    if (!a.placed || !b.placed)
        return false;
    placeOnMidpoint(c, a, b);
    return true;
}

// The arrays of the steps, kept from step to step, one set a growing thread.
struct StepArrays {
    std::vector<CVector> forces;
    std::vector<float> lengths;
    std::vector<float> positions;
    // Dependent cells of each piece whose parent is dependent too.
    std::vector<std::vector<int>> waiting;
};

StepArrays& stepArrays()
{
    thread_local StepArrays arrays;
    return arrays;
}
} // namespace

float largestPeak(const CVertexStruct& cell)
{
    if (cell.peak1 > cell.peak2 && cell.peak1 > cell.peak3)
        return cell.peak1;
    if (cell.peak2 > cell.peak1 && cell.peak2 > cell.peak3)
        return cell.peak2;
    return cell.peak3;
}

ForceStep::ForceStep(embryos& embryo) : embryo_(embryo), forces_(stepArrays().forces), lengths_(stepArrays().lengths)
{
    const std::size_t triangleTotal = embryo.triangles.size();
    // The repulsion range shrinks once the embryo has grown for a while and again when it is large.
    if (embryo.cycleCount < 500)
        radiusSquared_ = 2.0f;
    else if (triangleTotal < 1000)
        radiusSquared_ = 0.25f;
    else
        radiusSquared_ = 0.0625f;

    k_ = static_cast<float>(std::pow(static_cast<double>(triangleTotal) / 20.0, 0.75));
    embryo.springConstant = k_;
    kk_ = static_cast<float>(static_cast<double>(k_) * k_);

    // Every entry is written before it is read: by the repulsion pass or by storeAll.
    const std::size_t n = static_cast<std::size_t>(embryo.cellCount);
    try {
        forces_.resize(n);
        lengths_.resize(n);
        stepArrays().positions.resize(3 * n);
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory in forces.");
    }
}

void ForceStep::computeRepulsion(const unsigned char* takesPart)
{
    RepulsionInput input;
    input.cells = embryo_.cells.get();
    input.cellCount = embryo_.cellCount;
    input.radiusSquared = radiusSquared_;
    input.kk = kk_;
    input.takesPart = takesPart;
    minDist_ = repulsionKernel()(input, forces_.data(), minDist_);
}

CVector ForceStep::position(int i) const
{
    if (!positions_)
        return embryo_.cell(i).position();
    const float* p = positions_ + 3 * static_cast<std::size_t>(i);
    return CVector(p[0], p[1], p[2]);
}

CVector ForceStep::uniformSpring(int i) const
{
    const CVector here = position(i);
    CVector s;
    for (short n : embryo_.cell(i).neighbors)
        s = s + static_cast<double>(k_) * (position(n) - here);
    return s;
}

void ForceStep::clearPlaced()
{
    for (int i = 0; i < embryo_.cellCount; ++i)
        embryo_.cell(i).placed = 0;
}

void ForceStep::storeAll(const std::function<CVector(int)>& force, const unsigned char* taking)
{
    for (int i = 0; i < embryo_.cellCount; ++i) {
        CVector& f = forces_[static_cast<std::size_t>(i)];
        if (taking && !taking[i]) {
            f = CVector();
            continue;
        }
        f = force(i);
        total_ = static_cast<float>(static_cast<double>(total_) + forceLength(f));
        ++counted_;
    }
}

void ForceStep::finishInOrder(const std::function<CVector(int)>& force, const unsigned char* taking, MoveRule rule)
{
    clearPlaced();
    storeAll(force, taking);
    moveInOrder(meanForce(), rule);
}

void ForceStep::moveInOrder(float avg, MoveRule rule)
{
    for (int i = 0; i < embryo_.cellCount; ++i) {
        if (!rule.dependentsPlacedAfter || !embryo_.cell(i).isDependent())
            displace(i, move(i, avg, rule));
    }
    if (rule.dependentsPlacedAfter)
        placeDependents();
    embryo_.refreshDisplayArrays();
}

void ForceStep::finish(const std::function<CVector(int)>& force, const unsigned char* taking, MoveRule rule)
{
    if (repulsionKernel() == referenceRepulsion) {
        finishInOrder(force, taking, rule);
        return;
    }
    finishOnThreads(force, taking, rule, ForceThreads::workersFor(embryo_.cellCount / cellsPerForceWorker));
}

void ForceStep::finishOnThreads(const std::function<CVector(int)>& force, const unsigned char* taking, MoveRule rule,
                                int workers)
{
    // Each part goes through the cells in pieces, each worker taking those of its own share first,
    // the share the repulsion pass gave it, so that the cells, forces and display entries it
    // writes stay in its cache. The positions at the start of the step are copied side by side
    // first: the springs read them for neighbours all over the embryo, a few to a cache line
    // instead of one. Every worker forms the running total itself, in cell order, rather than
    // wait for one to hand it round; the dependents on dependents are placed by worker 0 once
    // all pieces are through.
    const int n = embryo_.cellCount;
    float* const start = stepArrays().positions.data();
    SharedPieces positionsTaken(n, SharedPieces::cellsPerPiece, workers);
    SharedPieces forcesStored(n, SharedPieces::cellsPerPiece, workers);
    SharedPieces cellsMoved(n, SharedPieces::cellsPerPiece, workers);
    SharedPieces dependentsPlaced(n, SharedPieces::cellsPerPiece, workers);
    std::vector<std::vector<int>>& waiting = stepArrays().waiting;
    // Room for every cell of a piece, so that no worker allocates.
    try {
        waiting.resize(static_cast<std::size_t>(dependentsPlaced.pieceCount()));
        for (std::vector<int>& piece : waiting)
            piece.reserve(SharedPieces::cellsPerPiece);
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory in forces.");
    }
    // A triangle index to rebuild (never after a growth operation) is left to a literal refresh.
    const bool displayOnThreads = embryo_.triangleDisplayCurrent();
    std::atomic<bool> nonFinite{false};
    float avg = 0.0f;

    positions_ = start;
    ForceThreads::run(workers, [&](int worker) {
        positionsTaken.takeAndWait(worker, [&](int, int first, int last) {
            for (int i = first; i < last; ++i) {
                const CVertexStruct& c = embryo_.cell(i);
                float* p = start + 3 * static_cast<std::size_t>(i);
                p[0] = c.x;
                p[1] = c.y;
                p[2] = c.z;
            }
        });

        forcesStored.takeAndWait(worker, [&](int, int first, int last) {
            for (int i = first; i < last; ++i) {
                // The neighbour lists lie all over the heap: the springs of a few cells on would
                // wait for theirs.
                if (i + neighboursAhead < n)
                    __builtin_prefetch(embryo_.cell(i + neighboursAhead).neighbors.data());
                const std::size_t k = static_cast<std::size_t>(i);
                if (taking && !taking[i]) {
                    forces_[k] = CVector();
                    continue;
                }
                forces_[k] = force(i);
                lengths_[k] = forceLength(forces_[k]);
            }
        });

        float total = 0.0f;
        int counted = 0;
        for (int i = 0; i < n; ++i) {
            if (taking && !taking[i])
                continue;
            total = static_cast<float>(static_cast<double>(total) + lengths_[static_cast<std::size_t>(i)]);
            ++counted;
        }
        const float workerAvg = meanForceOf(total, counted);
        if (worker == 0) {
            total_ = total;
            counted_ = counted;
            avg = workerAvg;
        }

        // A move to a place that is not finite is only noted here: the step is then undone from
        // the copied positions and done again literally, which raises the error.
        cellsMoved.takeAndWait(worker, [&](int, int first, int last) {
            bool finite = true;
            for (int i = first; i < last; ++i) {
                CVertexStruct& c = embryo_.cell(i);
                if (rule.dependentsPlacedAfter && c.isDependent()) {
                    c.placed = 0;
                    continue;
                }
                const CVector d = move(i, workerAvg, rule);
                c.x = static_cast<float>(c.x + d.x);
                c.y = static_cast<float>(c.y + d.y);
                c.z = static_cast<float>(c.z + d.z);
                c.placed = 1;
                finite = finite && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
            }
            if (!finite)
                nonFinite.store(true, std::memory_order_relaxed);
        });
        if (nonFinite.load(std::memory_order_relaxed))
            return;

        dependentsPlaced.take(worker, [&](int piece, int first, int last) {
            std::vector<int>& pieceWaiting = waiting[static_cast<std::size_t>(piece)];
            pieceWaiting.clear();
            if (rule.dependentsPlacedAfter) {
                // A dependent cell's place is the midpoint of its parents' final places, whichever
                // pass puts it there: those on two moved cells now, the others on worker 0 after.
                for (int i = first; i < last; ++i) {
                    CVertexStruct& c = embryo_.cell(i);
                    if (!c.isDependent())
                        continue;
                    const CVertexStruct& a = embryo_.cell(c.parent1);
                    const CVertexStruct& b = embryo_.cell(c.parent2);
                    if (a.isDependent() || b.isDependent())
                        pieceWaiting.push_back(i);
                    else
                        placeOnMidpoint(c, a, b);
                }
            }
            if (displayOnThreads) {
                // The waiting cells' entries follow their placing.
                int from = first;
                for (int i : pieceWaiting) {
                    embryo_.refreshCellDisplay(from, i);
                    from = i + 1;
                }
                embryo_.refreshCellDisplay(from, last);
            }
        });
        if (worker == 0) {
            dependentsPlaced.wait();
            placeWaiting(waiting, displayOnThreads);
        }
    });
    positions_ = nullptr;

    if (nonFinite.load(std::memory_order_relaxed)) {
        for (int i = 0; i < n; ++i) {
            CVertexStruct& c = embryo_.cell(i);
            const float* p = start + 3 * static_cast<std::size_t>(i);
            c.x = p[0];
            c.y = p[1];
            c.z = p[2];
        }
        clearPlaced();
        moveInOrder(avg, rule);
    } else if (!displayOnThreads) {
        embryo_.refreshDisplayArrays();
    }
}

void ForceStep::placeWaiting(const std::vector<std::vector<int>>& waiting, bool refreshDisplay)
{
    // Passes as placeDependents makes them, over the waiting cells only, in cell order.
    bool changed = true;
    while (changed) {
        changed = false;
        for (const std::vector<int>& piece : waiting) {
            for (int i : piece)
                changed = placeOnPlacedParents(embryo_, i) || changed;
        }
    }
    if (refreshDisplay) {
        for (const std::vector<int>& piece : waiting) {
            for (int i : piece)
                embryo_.refreshCellDisplay(i, i + 1);
        }
    }
}

float ForceStep::meanForce() const
{
    return meanForceOf(total_, counted_);
}

float ForceStep::meanForceOf(float total, int counted)
{
    if (counted == 0 || total == 0.0f)
        return std::numeric_limits<float>::max();
    return static_cast<float>(static_cast<double>(total) / counted);
}

CVector ForceStep::move(int i, float avg, MoveRule rule) const
{
    const CVector& f = forces_[static_cast<std::size_t>(i)];
    const double m = minDist_;
    const CVector d(m * f.x * 0.1 / avg, m * f.y * 0.1 / avg, m * f.z * 0.1 / avg);
    if (!rule.cutToMinDist)
        return d;
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(m < length))
        return d;
    return CVector(d.x * (0.9 * m) / length, d.y * (0.9 * m) / length, d.z * (0.9 * m) / length);
}

void ForceStep::displace(int i, const CVector& move)
{
    CVertexStruct& c = embryo_.cell(i);
    const float x = static_cast<float>(c.x + move.x);
    const float y = static_cast<float>(c.y + move.y);
    const float z = static_cast<float>(c.z + move.z);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        failNonFinite();
    c.x = x;
    c.y = y;
    c.z = z;
    c.placed = 1;
}

void ForceStep::failNonFinite() const
{
    // Two cells at one place make the repulsion 0 / 0, which turns the mean force undefined (or
    // infinite): every move is then undefined or zero, so no cell has moved yet and the positions
    // searched are those the step started from. Only the cells whose force is not finite can be
    // one of such a pair.
    for (int i = 0; i < embryo_.cellCount; ++i) {
        const CVector& f = forces_[static_cast<std::size_t>(i)];
        if (std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z))
            continue;
        for (int j = 0; j < embryo_.cellCount; ++j) {
            if (j != i && repulsionDividedByZero(i, j))
                throw NonFinitePositions(std::min(i, j), std::max(i, j));
        }
    }
    throw NonFinitePositions(-1, -1);
}

bool ForceStep::repulsionDividedByZero(int i, int j) const
{
    // The pair test of the repulsion kernels, up to the weight that divides the push.
    const CVertexStruct& ci = embryo_.cell(i);
    const CVertexStruct& cj = embryo_.cell(j);
    const double ex = static_cast<double>(ci.x) - cj.x;
    const double ey = static_cast<double>(ci.y) - cj.y;
    const double ez = static_cast<double>(ci.z) - cj.z;
    const float d2 = static_cast<float>(ex * ex + ey * ey + ez * ez);
    if (!(d2 < radiusSquared_) || cj.parent1 == i || cj.parent2 == i)
        return false;
    const float d = static_cast<float>(std::sqrt(static_cast<double>(d2)));
    return static_cast<float>(static_cast<double>(d) * d2 * kk_) == 0.0f;
}

void ForceStep::placeDependents()
{
    // A dependent cell whose parent is itself dependent waits for a later pass.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < embryo_.cellCount; ++i) {
            if (embryo_.cell(i).isDependent())
                changed = placeOnPlacedParents(embryo_, i) || changed;
        }
    }
}
