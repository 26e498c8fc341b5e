// Contracting step of the shrinkage phases: springs whose stiffness follows the morphogen peaks
// of the two cells they join pull strongly marked regions together.
#include "growth/ForceStep.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <cmath>

namespace {
// Stiffness of the spring between cells i and j; the working values are kept in the embryo.
float stiffness(embryos& e, const CVertexStruct& ci, const CVertexStruct& cj, int mode, float scale, float k)
{
    if (mode == 0) {
        e.meanPeak = static_cast<float>((static_cast<double>(largestPeak(cj)) + largestPeak(ci)) * 0.5);
        return static_cast<float>(static_cast<double>(e.meanPeak) * 2 * k);
    }
    if (mode == 1) {
        const float g = static_cast<float>(0.5 * (static_cast<double>(cj.peak2) + ci.peak2));
        const float h = static_cast<float>(0.5 * (static_cast<double>(cj.peak1) + ci.peak1));
        float p = static_cast<float>(static_cast<double>(g) * h);
        if (p < 1.0f)
            p = 1.0f;
        const float root = static_cast<float>(std::sqrt(static_cast<double>(p)));
        return static_cast<float>(static_cast<double>(scale) * 0.5 * root * k);
    }
    throw TextError("Unknown parameter in contractForce.");
}
} // namespace

int contractForce(embryos& embryo, int mode, float scale)
{
    ForceStep step(embryo);
    // An unknown mode fails at the first spring, before any cell has moved.
    if (mode != 0 && mode != 1)
        throw TextError("Unknown parameter in contractForce.");

    step.computeRepulsion();
    for (int i = 0; i < embryo.cellCount; ++i) {
        const CVertexStruct& ci = embryo.cell(i);
        const CVector here = ci.position();
        CVector spring;
        for (short j : ci.neighbors) {
            const CVertexStruct& cj = embryo.cell(j);
            embryo.edgeStiffness = stiffness(embryo, ci, cj, mode, scale, step.springConstant());
            spring = spring + static_cast<double>(embryo.edgeStiffness) * (cj.position() - here);
        }
        step.store(i, spring + step.repulsion(i));
    }

    // No move may be longer than the smallest repelling distance of the step.
    const float avg = step.meanForce();
    const double limit = step.minDist();
    for (int i = 0; i < embryo.cellCount; ++i) {
        CVector d = step.move(i, avg);
        const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (limit < length)
            d = CVector(d.x * (0.9 * limit) / length, d.y * (0.9 * limit) / length, d.z * (0.9 * limit) / length);
        step.displace(i, d);
    }
    embryo.refreshDisplayArrays();
    return 1;
}
