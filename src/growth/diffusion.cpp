// Morphogen diffusion: one synchronous step of the three channels over the cell mesh, with or
// without recording the peaks, and the reset of all channels before the cell-death phases.
#include "model/TextError.h"
#include "model/embryos.h"

#include <new>
#include <vector>

namespace {
// Per-cell accessors of one channel, so the three channels share one step.
struct Channel {
    float CVertexStruct::*value;
    float CVertexStruct::*peak;
};

constexpr Channel channels[] = {
    {&CVertexStruct::channel1, &CVertexStruct::peak1},
    {&CVertexStruct::channel2, &CVertexStruct::peak2},
    {&CVertexStruct::channel3, &CVertexStruct::peak3},
};

// The new value of a cell that is not the source, from the values at the start of the step.
// Every rounding to float below is part of the growth's result.
float diffusedValue(const embryos& e, int i, const std::vector<float>& old)
{
    const CVertexStruct& c = e.cell(i);
    const double own = old[static_cast<std::size_t>(i)];
    float sum = 0.0f;
    for (short n : c.neighbors)
        sum = static_cast<float>(sum + (old[static_cast<std::size_t>(e.resolveNeighbour(static_cast<short>(i), n))] - own));
    std::size_t degree = c.neighbors.size();
    // A dependent cell also exchanges with the two ends of the edge it sits on.
    if (c.isDependent()) {
        degree += 2;
        sum = static_cast<float>(sum + (old[static_cast<std::size_t>(c.parent1)] - own));
        sum = static_cast<float>(sum + (old[static_cast<std::size_t>(c.parent2)] - own));
    }
    // A cell with nobody to exchange with only fades (no mesh of the program has one).
    const float q = degree == 0 ? 0.0f : static_cast<float>(sum / (static_cast<double>(degree) * 2.1));
    const float shifted = static_cast<float>(q + own);
    const float v = static_cast<float>(shifted * 0.99);
    if (v < 0.0f)
        return 0.0f;
    if (v > 255.0f)
        return 255.0f;
    return v;
}

void diffusionStep(embryos& e, bool recordPeaks)
{
    if (e.lifetime1 <= 0)
        e.drawSource1();
    if (e.lifetime2 <= 0 && !e.triangles.empty())
        e.drawSource2();
    if (e.lifetime3 <= 0 && !e.triangles.empty())
        e.drawSource3();

    std::vector<float> old;
    try {
        old.resize(static_cast<std::size_t>(e.cellCount));
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory.");
    }

    const short sources[] = {e.sourceCell1, e.sourceCell2, e.sourceCell3};
    for (int ch = 0; ch < 3; ++ch) {
        const Channel& channel = channels[ch];
        for (int i = 0; i < e.cellCount; ++i)
            old[static_cast<std::size_t>(i)] = e.cell(i).*channel.value;
        for (int i = 0; i < e.cellCount; ++i) {
            CVertexStruct& c = e.cell(i);
            const float value = i == sources[ch] ? 255.0f : diffusedValue(e, i, old);
            c.*channel.value = value;
            if (recordPeaks && c.*channel.peak < value)
                c.*channel.peak = value;
        }
    }
    e.refreshDisplayArrays();
}
} // namespace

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
