#include "growth/DiffusionSteps.h"

#include "growth/DiffusionStep.h"
#include "growth/ForceThreads.h"
#include "growth/SharedPieces.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <algorithm>
#include <new>

#include <emmintrin.h>

namespace {
// Cells per worker. Measured with the diffusion benchmark (a run of steps on its partner lists)
// on a 15-core machine, the force threads spinning briefly between calls: below some 500 cells
// one thread is about as fast as several (250 cells: 8.3 us on one thread, 6.9 us on all; 500
// cells: 15.5 us and 11.7 us on two), above that the threads pay (1000 cells: 26 us on one
// thread, 20 us on 15; 5000 cells: 179 us and 40 us). 32, 64, 256 and 512 cells per worker were
// no faster in whole runs. Threads that sleep between calls take some 10 us each to wake.
constexpr int cellsPerWorker = 128;

struct StepInput {
    // Cell i's channel values at the start of the step, old[4i .. 4i+2], and where its new ones go.
    const float* old;
    float* next;
    short sources[3];
    bool recordPeaks;
    // Cell i's partners are partners[begin[i] .. begin[i+1]-1].
    const int* begin;
    const short* partners;
};

// The new values of a cell that is not a source, from its values at the start of the step
// (channels 1 and 2 in own12, 3 in own3) and the sums of its exchanges, lane for lane as the
// literal step computes each channel's. Every rounding to float here and below is part of the
// growth's result.
__m128 diffusedValues(__m128d own12, __m128d own3, __m128 sum12, __m128 sum3, std::size_t count)
{
    // A cell with nobody to exchange with only fades (no mesh of the program has one).
    __m128 q12 = _mm_setzero_ps();
    __m128 q3 = _mm_setzero_ps();
    if (count != 0) {
        const __m128d divisor = _mm_set1_pd(static_cast<double>(count) * 2.1);
        q12 = _mm_cvtpd_ps(_mm_div_pd(_mm_cvtps_pd(sum12), divisor));
        q3 = _mm_cvtpd_ps(_mm_div_pd(_mm_cvtps_pd(sum3), divisor));
    }
    const __m128d fade = _mm_set1_pd(0.99);
    const __m128 shifted12 = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(q12), own12));
    const __m128 shifted3 = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(q3), own3));
    const __m128 v = _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(shifted12), fade)),
                                   _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(shifted3), fade)));
    // Below 0 gives 0, above 255 gives 255; a value that is neither (a NaN too) stays.
    const __m128 top = _mm_set1_ps(255.0f);
    const __m128 above = _mm_cmpgt_ps(v, top);
    const __m128 raised = _mm_andnot_ps(_mm_cmplt_ps(v, _mm_setzero_ps()), v);
    return _mm_or_ps(_mm_and_ps(above, top), _mm_andnot_ps(above, raised));
}

// Channel values of cells first .. last-1 side by side: cell i's three at values[4i .. 4i+2] and 0
// at values[4i+3], so that one load brings all of a partner's values.
void takeValues(const embryos& e, float* all, int first, int last)
{
    for (int i = first; i < last; ++i) {
        const CVertexStruct& c = e.cell(i);
        float* const values = all + 4 * static_cast<std::size_t>(i);
        values[0] = c.channel1;
        values[1] = c.channel2;
        values[2] = c.channel3;
        values[3] = 0.0f;
    }
}

// Cells first .. last-1: the three channels' sums side by side, channels 1 and 2 in the two lanes
// of one register and channel 3 in another, each partner after partner. Every lane rounds as
// the literal step's one channel does: the value and the difference in double, the sum to float.
void diffuseCells(embryos& e, const StepInput& in, int first, int last)
{
    const float* const old = in.old;
    for (int i = first; i < last; ++i) {
        const short* const from = in.partners + in.begin[i];
        const short* const to = in.partners + in.begin[i + 1];
        const __m128 ownValues = _mm_loadu_ps(old + 4 * static_cast<std::size_t>(i));
        const __m128d own12 = _mm_cvtps_pd(ownValues);
        const __m128d own3 = _mm_cvtps_pd(_mm_movehl_ps(ownValues, ownValues));
        __m128 sum12 = _mm_setzero_ps();
        __m128 sum3 = _mm_setzero_ps();
        for (const short* p = from; p != to; ++p) {
            const __m128 v = _mm_loadu_ps(old + 4 * static_cast<std::size_t>(*p));
            sum12 = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(sum12), _mm_sub_pd(_mm_cvtps_pd(v), own12)));
            sum3 = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(sum3), _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), own3)));
        }
        float* const values = in.next + 4 * static_cast<std::size_t>(i);
        _mm_storeu_ps(values, diffusedValues(own12, own3, sum12, sum3, static_cast<std::size_t>(to - from)));
        for (int ch = 0; ch < 3; ++ch) {
            if (i == in.sources[ch])
                values[ch] = 255.0f;
        }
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
        for (std::vector<float>& values : values_)
            values.resize(4 * static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory.");
    }
    // Resolving walks each cell's split-edge list once a neighbour and more: the threads share it.
    const int workers = ForceThreads::workersFor(n / cellsPerWorker);
    SharedPieces cellsTaken(n, SharedPieces::cellsPerPiece, workers);
    ForceThreads::run(workers, [&](int worker) {
        cellsTaken.take(worker, [&](int, int first, int last) {
            resolvePartners(first, last);
            takeValues(e_, values_[0].data(), first, last);
        });
        if (worker == 0)
            cellsTaken.wait();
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

    // Each channel's new values depend on its own at the start of the step only: they go to the
    // other array, which the next step reads.
    const StepInput in{values_[current_].data(),
                       values_[1 - current_].data(),
                       {e_.sourceCell1, e_.sourceCell2, e_.sourceCell3},
                       recordPeaks,
                       begin_.data(),
                       partners_.data()};

    // The triangle index first: the workers fill the cell entries of the display arrays beside
    // their new values, each its own range.
    e_.refreshTriangleDisplay();
    const int workers = ForceThreads::workersFor(e_.cellCount / cellsPerWorker);
    SharedPieces cellsDiffused(e_.cellCount, SharedPieces::cellsPerPiece, workers);
    ForceThreads::run(workers, [&](int worker) {
        cellsDiffused.take(worker, [&](int, int first, int last) {
            diffuseCells(e_, in, first, last);
            e_.refreshCellDisplay(first, last);
        });
        if (worker == 0)
            cellsDiffused.wait();
    });
    current_ = 1 - current_;
}
