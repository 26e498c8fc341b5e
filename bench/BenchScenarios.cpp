// The benchmark embryos, built by the growth operations themselves.
#include "BenchScenarios.h"

#include "model/embryos.h"

#include <cstdint>
#include <map>
#include <string>

namespace {
const std::string ancestorPath = std::string(KELMORA_SHIPPED_DATA) + "/indexed_icosa";

// A fixed spread of peak values over the cells, without a random generator of its own.
float spreadPeak(int i, int salt)
{
    // The product wraps modulo 2^32, which unsigned arithmetic defines, so a cell gets the same
    // peak on every machine. The result is a whole number from 0 to 199: i = 1, salt = 1 gives
    // 2654476264, shifted right by 8 bits 10369047, and so 47.
    const std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u + static_cast<std::uint32_t>(salt) * 40503u;
    return static_cast<float>((h >> 8) % 200u);
}
} // namespace

std::unique_ptr<embryos> forceStepEmbryo(int cells)
{
    auto e = std::make_unique<embryos>();
    e->seed = 1;
    e->prepareGrowth();
    e->readDefaultAncestor(ancestorPath);
    e->cycleCount = 1;
    // A closed triangle mesh of n cells has 3n - 6 edges and a whole division puts one cell on
    // each, giving 4n - 6: 12, 42, 162, 642. With cells = 1000 the loop stops at 642, since 2562
    // would be too many.
    while (4 * e->cellCount - 6 <= cells) {
        e->divideAll();
        for (int s = 0; s < 3; ++s)
            e->relaxForces();
    }
    // Dividing one triangle adds at most three cells.
    while (e->cellCount + 3 <= cells)
        e->divideTriangle(e->triangles.begin());
    e->triangleCount = static_cast<int32_t>(e->triangles.size());
    for (int i = 0; i < e->cellCount; ++i) {
        CVertexStruct& c = e->cell(i);
        // The factors give ranges up to 199, 99.5 and 49.75, so of the three only peak1 reaches
        // the 150 set below.
        c.peak1 = spreadPeak(i, 1);
        c.peak2 = spreadPeak(i, 2) * 0.5f;
        c.peak3 = spreadPeak(i, 3) * 0.25f;
    }
    e->threshold1 = e->threshold2 = e->threshold3 = 150;
    e->cycleCount = 2;
    e->recomputeNormals();
    return e;
}

embryos& sharedForceStepEmbryo(int cells)
{
    static std::map<int, std::unique_ptr<embryos>> built;
    // A reference to the map's own slot, so filling it stores the embryo. Adding other sizes
    // leaves earlier slots in place, and references already handed out stay valid.
    std::unique_ptr<embryos>& e = built[cells];
    if (!e)
        e = forceStepEmbryo(cells);
    return *e;
}

GrowthSettings wholeRunSettings(const std::string& outputFolder)
{
    GrowthSettings s;
    s.ancestorChoice = 1;
    s.cycles.thresholdCycles = 58;
    s.cycles.interactionCycles = 4;
    s.cycles.hydroPcdCycles = 1;
    s.cycles.hydroInteractionPcdCycles = 1;
    s.cycles.shrinkagePcdCycles = 2;
    s.cycles.shrinkageInteractionPcdCycles = 2;
    s.defaultAncestorPath = ancestorPath;
    s.embryosFolder = outputFolder;
    s.growthReady = 1;
    return s;
}

std::unique_ptr<embryos> wholeRunEmbryo()
{
    auto e = std::make_unique<embryos>();
    e->seed = 1;
    e->prepareGrowth();
    e->readDefaultAncestor(ancestorPath);
    return e;
}
