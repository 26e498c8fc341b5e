// The repulsion pair loop exactly as the force steps define it: every pair, j in ascending
// order, squared-distance test before the square root, single-precision rounding points kept.
#include "growth/RepulsionKernel.h"

#include <cmath>

float referenceRepulsion(const RepulsionInput& input, CVector* push, float minDist)
{
    const CVertexStruct* cells = input.cells;
    for (int i = 0; i < input.cellCount; ++i) {
        if (input.takesPart && !input.takesPart[i])
            continue;
        const CVertexStruct& ci = cells[i];
        CVector p;
        for (int j = 0; j < input.cellCount; ++j) {
            if (j == i)
                continue;
            const CVertexStruct& cj = cells[j];
            const double ex = static_cast<double>(ci.x) - cj.x;
            const double ey = static_cast<double>(ci.y) - cj.y;
            const double ez = static_cast<double>(ci.z) - cj.z;
            const float d2 = static_cast<float>(ex * ex + ey * ey + ez * ez);
            if (!(d2 < input.radiusSquared))
                continue;
            const float d = static_cast<float>(std::sqrt(static_cast<double>(d2)));
            const float w = static_cast<float>(static_cast<double>(d) * d2 * input.kk);
            // A cell is not pushed by the dependent cells sitting on its own edges.
            if (cj.parent1 == i || cj.parent2 == i)
                continue;
            p.x += ex / w;
            p.y += ey / w;
            p.z += ez / w;
            if (d < minDist)
                minDist = d;
        }
        push[i] = p;
    }
    return minDist;
}
