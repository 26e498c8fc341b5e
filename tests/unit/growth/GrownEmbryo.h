// Embryos grown by the growth operations themselves, for the tests that compare a step on the
// force threads with its literal form.
#pragma once

#include "model/TestAncestor.h"

#include <memory>

// The icosahedron divided whole `divisions` times, then grown by threshold growth cycles, which
// leave dependent cells on partly split edges and channels spread unevenly.
inline std::unique_ptr<embryos> grownEmbryo(int divisions, int growthCycles, int seed)
{
    auto e = loadIcosahedron(seed);
    e->cycleCount = 1;
    for (int d = 0; d < divisions; ++d) {
        e->divideAll();
        e->relaxForces();
    }
    for (int c = 0; c < growthCycles; ++c) {
        ++e->cycleCount;
        e->thresholdGrowth();
        e->relaxForces();
        for (int d = 0; d < 8; ++d)
            e->diffuse();
    }
    return e;
}
