// The literal diffusion step, kept as the reference for the faster one: channel after channel,
// cell after cell, every neighbour resolved for every channel. Every rounding to float below is
// part of the growth's result.
#include "growth/DiffusionStep.h"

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
float diffusedValue(const embryos& e, int i, const std::vector<float>& old)
{
    const CVertexStruct& c = e.cell(i);
    const double own = old[static_cast<std::size_t>(i)];
    float sum = 0.0f;
    for (short n : c.neighbors)
        sum = static_cast<float>(sum +
                                 (old[static_cast<std::size_t>(e.resolveNeighbour(static_cast<short>(i), n))] - own));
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

} // namespace

void referenceDiffusionStep(embryos& e, bool recordPeaks)
{
    drawDueSources(e);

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
