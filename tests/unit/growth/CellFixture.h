// Small hand-made embryos for the diffusion and force-step tests.
#pragma once

#include "model/embryos.h"

#include <memory>

// An embryo with `cells` cells at the origin, no neighbours, no sources due (lifetimes 1) and
// `triangleTotal` placeholder triangles, which only set the spring constant of a force step.
inline std::unique_ptr<embryos> handMadeEmbryo(int cells, int triangleTotal = 20)
{
    auto e = std::make_unique<embryos>();
    e->prepareGrowth();
    e->cellCount = cells;
    e->lifetime1 = e->lifetime2 = e->lifetime3 = 1;
    for (int t = 0; t < triangleTotal; ++t)
        e->triangles.emplace_back(0, 0, 0);
    return e;
}

inline void placeCell(embryos& e, int i, float x, float y, float z)
{
    e.cell(i).x = x;
    e.cell(i).y = y;
    e.cell(i).z = z;
}

inline void link(embryos& e, short a, short b)
{
    e.cell(a).neighbors.push_back(b);
    e.cell(b).neighbors.push_back(a);
}
