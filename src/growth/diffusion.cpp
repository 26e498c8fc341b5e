// Morphogen diffusion: one synchronous step of the three channels over the cell mesh, with or
// without recording the peaks, and the reset of all channels before the cell-death phases.
#include "growth/DiffusionStep.h"

#include "growth/DiffusionSteps.h"
#include "model/embryos.h"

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
    DiffusionSteps(e).step(recordPeaks);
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
