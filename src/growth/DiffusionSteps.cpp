#include "growth/DiffusionSteps.h"

#include "growth/DiffusionStep.h"
#include "growth/ForceThreads.h"
#include "growth/SharedPieces.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <algorithm>
#include <new>

namespace {
// Cells per worker. Measured with the diffusion benchmark on a 15-core machine, the force threads
// spinning briefly between calls: below some 500 cells one thread is as fast as several (250
// cells: 10.8 us on one thread, 10.6 us on all; 500 cells: 21.3 us and 18.8 us on two), above
// that the threads pay (1000 cells: 44 us on one thread, 21 us on 15; 5000 cells: 236 us and
// 40 us). Threads that sleep between calls take some 10 us each to wake.
constexpr int cellsPerWorker = 128;

struct StepInput {
    const float* old[3];
    short sources[3];
    bool recordPeaks;
    // Cell i's partners are partners[begin[i] .. begin[i+1]-1].
    const int* begin;
    const short* partners;
};

// The new value of a cell that is not the source, from its value at the start of the step and
// the sum of its exchanges. Every rounding to float here and below is part of the growth's result.
float diffusedValue(double own, float sum, std::size_t count)
{
    // A cell with nobody to exchange with only fades (no mesh of the program has one).
    const float q = count == 0 ? 0.0f : static_cast<float>(sum / (static_cast<double>(count) * 2.1));
    const float shifted = static_cast<float>(q + own);
    const float v = static_cast<float>(shifted * 0.99);
    if (v < 0.0f)
        return 0.0f;
    if (v > 255.0f)
        return 255.0f;
    return v;
}

// Channel values of cells first .. last-1 into the snapshot, channel after channel.
void takeSnapshot(const embryos& e, float* old, int first, int last)
{
    const std::size_t n = static_cast<std::size_t>(e.cellCount);
    for (int i = first; i < last; ++i) {
        const CVertexStruct& c = e.cell(i);
        const std::size_t k = static_cast<std::size_t>(i);
        old[k] = c.channel1;
        old[n + k] = c.channel2;
        old[2 * n + k] = c.channel3;
    }
}

// Cells first .. last-1: the three channels' sums side by side (each in its own order, partner
// after partner), so that their roundings overlap in time.
void diffuseCells(embryos& e, const StepInput& in, int first, int last)
{
    const float* old1 = in.old[0];
    const float* old2 = in.old[1];
    const float* old3 = in.old[2];
    for (int i = first; i < last; ++i) {
        const short* const from = in.partners + in.begin[i];
        const short* const to = in.partners + in.begin[i + 1];
        const double own1 = old1[i];
        const double own2 = old2[i];
        const double own3 = old3[i];
        float sum1 = 0.0f;
        float sum2 = 0.0f;
        float sum3 = 0.0f;
        for (const short* p = from; p != to; ++p) {
            sum1 = static_cast<float>(sum1 + (old1[*p] - own1));
            sum2 = static_cast<float>(sum2 + (old2[*p] - own2));
            sum3 = static_cast<float>(sum3 + (old3[*p] - own3));
        }
        const std::size_t count = static_cast<std::size_t>(to - from);
        const float values[3] = {i == in.sources[0] ? 255.0f : diffusedValue(own1, sum1, count),
                                 i == in.sources[1] ? 255.0f : diffusedValue(own2, sum2, count),
                                 i == in.sources[2] ? 255.0f : diffusedValue(own3, sum3, count)};
        CVertexStruct& c = e.cell(i);
        c.channel1 = values[0];
        c.channel2 = values[1];
        c.channel3 = values[2];
        if (in.recordPeaks) {
            c.peak1 = std::max(c.peak1, values[0]);
            c.peak2 = std::max(c.peak2, values[1]);
            c.peak3 = std::max(c.peak3, values[2]);
        }
    }
}
} // namespace

DiffusionSteps::DiffusionSteps(embryos& embryo) : e_(embryo)
{
    const int n = embryo.cellCount;
    try {
        begin_.resize(static_cast<std::size_t>(n) + 1);
        int total = 0;
        for (int i = 0; i < n; ++i) {
            const CVertexStruct& c = embryo.cell(i);
            begin_[static_cast<std::size_t>(i)] = total;
            total += static_cast<int>(c.neighbors.size()) + (c.isDependent() ? 2 : 0);
        }
        begin_[static_cast<std::size_t>(n)] = total;
        partners_.resize(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory.");
    }
    // Resolving walks each cell's split-edge list once a neighbour and more: the threads share it.
    const int workers = ForceThreads::workersFor(n / cellsPerWorker);
    SharedPieces cellsResolved(n, SharedPieces::cellsPerPiece, workers);
    ForceThreads::run(workers, [&](int worker) {
        cellsResolved.take(worker, [&](int, int first, int last) { resolvePartners(first, last); });
        if (worker == 0)
            cellsResolved.wait();
    });
}

void DiffusionSteps::resolvePartners(int first, int last)
{
    for (int i = first; i < last; ++i) {
        const CVertexStruct& c = e_.cell(i);
        short* p = partners_.data() + begin_[static_cast<std::size_t>(i)];
        for (short neighbour : c.neighbors)
            *p++ = e_.resolveNeighbour(static_cast<short>(i), neighbour);
        // A dependent cell also exchanges with the two ends of the edge it sits on.
        if (c.isDependent()) {
            *p++ = c.parent1;
            *p++ = c.parent2;
        }
    }
}

void DiffusionSteps::step(bool recordPeaks)
{
    drawDueSources(e_);

    // The values at the start of the step: each channel's new values depend on its own only.
    // Kept from step to step: a fresh array would come from the system each time, page by page.
    thread_local std::vector<float> snapshot;
    try {
        snapshot.resize(static_cast<std::size_t>(e_.cellCount) * 3);
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory.");
    }
    // The workers reach the calling thread's array through this pointer, not by its name.
    float* const old = snapshot.data();
    const std::size_t n = static_cast<std::size_t>(e_.cellCount);
    const StepInput in{{old, old + n, old + 2 * n},
                       {e_.sourceCell1, e_.sourceCell2, e_.sourceCell3},
                       recordPeaks,
                       begin_.data(),
                       partners_.data()};

    // The triangle index first: the workers fill the cell entries of the display arrays beside
    // their new values, each its own range.
    e_.refreshTriangleDisplay();
    const int workers = ForceThreads::workersFor(e_.cellCount / cellsPerWorker);
    // Each worker copies its own share's values first, which it wrote in the previous step and
    // still holds in its cache; the new values may only be written once the whole copy is taken.
    SharedPieces snapshotTaken(e_.cellCount, SharedPieces::cellsPerPiece, workers);
    SharedPieces cellsDiffused(e_.cellCount, SharedPieces::cellsPerPiece, workers);
    ForceThreads::run(workers, [&](int worker) {
        snapshotTaken.takeAndWait(worker, [&](int, int first, int last) { takeSnapshot(e_, old, first, last); });
        cellsDiffused.take(worker, [&](int, int first, int last) {
            diffuseCells(e_, in, first, last);
            e_.refreshCellDisplay(first, last);
        });
        if (worker == 0)
            cellsDiffused.wait();
    });
}
