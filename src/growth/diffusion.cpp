// Morphogen diffusion: one synchronous step of the three channels over the cell mesh, with or
// without recording the peaks, and the reset of all channels before the cell-death phases.
#include "growth/DiffusionStep.h"

#include "growth/ForceThreads.h"
#include "growth/SharedPieces.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <algorithm>
#include <new>
#include <vector>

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

// Cells first .. last-1: their neighbours resolved once (into `partners`, kept from call to call
// by the caller), then the three channels' sums side by side (each in its own order, partner
// after partner), so that their roundings overlap in time.
void diffuseCells(embryos& e, const StepInput& in, int first, int last, std::vector<short>& partners)
{
    const float* old1 = in.old[0];
    const float* old2 = in.old[1];
    const float* old3 = in.old[2];
    for (int i = first; i < last; ++i) {
        CVertexStruct& c = e.cell(i);
        partners.clear();
        for (short n : c.neighbors)
            partners.push_back(e.resolveNeighbour(static_cast<short>(i), n));
        // A dependent cell also exchanges with the two ends of the edge it sits on.
        if (c.isDependent()) {
            partners.push_back(c.parent1);
            partners.push_back(c.parent2);
        }
        const double own1 = old1[i];
        const double own2 = old2[i];
        const double own3 = old3[i];
        float sum1 = 0.0f;
        float sum2 = 0.0f;
        float sum3 = 0.0f;
        for (short p : partners) {
            sum1 = static_cast<float>(sum1 + (old1[p] - own1));
            sum2 = static_cast<float>(sum2 + (old2[p] - own2));
            sum3 = static_cast<float>(sum3 + (old3[p] - own3));
        }
        const std::size_t count = partners.size();
        const float values[3] = {i == in.sources[0] ? 255.0f : diffusedValue(own1, sum1, count),
                                 i == in.sources[1] ? 255.0f : diffusedValue(own2, sum2, count),
                                 i == in.sources[2] ? 255.0f : diffusedValue(own3, sum3, count)};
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

void drawDueSources(embryos& e)
{
    if (e.lifetime1 <= 0)
        e.drawSource1();
    if (e.lifetime2 <= 0 && !e.triangles.empty())
        e.drawSource2();
    if (e.lifetime3 <= 0 && !e.triangles.empty())
        e.drawSource3();
}

void diffusionStep(embryos& e, bool recordPeaks)
{
    drawDueSources(e);

    // The values at the start of the step: each channel's new values depend on its own only.
    // Kept from step to step: a fresh array would come from the system each time, page by page.
    thread_local std::vector<float> snapshot;
    try {
        snapshot.resize(static_cast<std::size_t>(e.cellCount) * 3);
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory.");
    }
    // The workers reach the calling thread's array through this pointer, not by its name.
    float* const old = snapshot.data();
    const std::size_t n = static_cast<std::size_t>(e.cellCount);
    const StepInput in{{old, old + n, old + 2 * n}, {e.sourceCell1, e.sourceCell2, e.sourceCell3}, recordPeaks};

    // The triangle index first: the workers fill the cell entries of the display arrays beside
    // their new values, each its own range.
    e.refreshTriangleDisplay();
    const int workers = ForceThreads::workersFor(e.cellCount / cellsPerWorker);
    // Each worker copies its own share's values first, which it wrote in the previous step and
    // still holds in its cache; the new values may only be written once the whole copy is taken.
    SharedPieces snapshotTaken(e.cellCount, SharedPieces::cellsPerPiece, workers);
    SharedPieces cellsDiffused(e.cellCount, SharedPieces::cellsPerPiece, workers);
    ForceThreads::run(workers, [&](int worker) {
        snapshotTaken.takeAndWait(worker, [&](int, int first, int last) { takeSnapshot(e, old, first, last); });
        std::vector<short> partners;
        cellsDiffused.take(worker, [&](int, int first, int last) {
            diffuseCells(e, in, first, last, partners);
            e.refreshCellDisplay(first, last);
        });
        if (worker == 0)
            cellsDiffused.wait();
    });
}

short embryos::resolveNeighbour(short cell, short neighbour) const
{
    // Follows the split-edge entries (spouse, midpoint) from neighbour towards the cell that
    // really borders this one; an edge may have been split again on the same side.
    const CVertexStruct& c = this->cell(cell);
    bool matched = true;
    while (matched) {
        matched = false;
        for (std::size_t k = 0; k < c.spouses.size(); ++k) {
            if (c.spouses[k] == neighbour) {
                neighbour = c.midpoints[k];
                matched = true;
            }
        }
    }
    return neighbour;
}

void embryos::diffuse()
{
    diffusionStep(*this, false);
}

void embryos::diffuseWithPeaks()
{
    diffusionStep(*this, true);
}

void embryos::clearMorphogens()
{
    for (int i = 0; i < cellCount; ++i) {
        CVertexStruct& c = cell(i);
        c.channel1 = c.peak1 = 0.0f;
        c.channel2 = c.peak2 = 0.0f;
        c.channel3 = c.peak3 = 0.0f;
    }
    refreshDisplayArrays();
}
