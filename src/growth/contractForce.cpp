// Contracting step of the shrinkage phases: springs whose stiffness follows the morphogen peaks
// of the two cells they join pull strongly marked regions together.
#include "growth/ForceStep.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <cmath>

namespace {
struct Stiffness {
    // The mean of the two cells' largest peaks (mode 0 only).
    float meanPeak;
    float value;
};

// Stiffness of the spring between cells i and j, in mode 0 or 1 (the step has checked it).
Stiffness stiffness(const CVertexStruct& ci, const CVertexStruct& cj, int mode, float scale, float k)
{
    if (mode == 0) {
        const float meanPeak = static_cast<float>((static_cast<double>(largestPeak(cj)) + largestPeak(ci)) * 0.5);
        return {meanPeak, static_cast<float>(static_cast<double>(meanPeak) * 2 * k)};
    }
    const float g = static_cast<float>(0.5 * (static_cast<double>(cj.peak2) + ci.peak2));
    const float h = static_cast<float>(0.5 * (static_cast<double>(cj.peak1) + ci.peak1));
    float p = static_cast<float>(static_cast<double>(g) * h);
    if (p < 1.0f)
        p = 1.0f;
    const float root = static_cast<float>(std::sqrt(static_cast<double>(p)));
    return {0.0f, static_cast<float>(static_cast<double>(scale) * 0.5 * root * k)};
}

// The embryo keeps the working values of the last spring of the step: that of the last cell
// with neighbours with its last neighbour.
void keepLastSpring(embryos& embryo, int mode, float scale, float k)
{
    for (int i = embryo.cellCount - 1; i >= 0; --i) {
        const CVertexStruct& ci = embryo.cell(i);
        if (ci.neighbors.empty())
            continue;
        const Stiffness s = stiffness(ci, embryo.cell(ci.neighbors.back()), mode, scale, k);
        if (mode == 0)
            embryo.meanPeak = s.meanPeak;
        embryo.edgeStiffness = s.value;
        return;
    }
}
} // namespace

int contractForce(embryos& embryo, int mode, float scale)
{
    ForceStep step(embryo);
    // An unknown mode fails before any cell has moved.
    if (mode != 0 && mode != 1)
        throw TextError("Unknown parameter in contractForce.");

    step.computeRepulsion();
    keepLastSpring(embryo, mode, scale, step.springConstant());
    // No move may be longer than the smallest repelling distance of the step.
    step.finish(
        [&](int i) {
            const CVertexStruct& ci = embryo.cell(i);
            const CVector here = step.position(i);
            CVector spring;
            for (short j : ci.neighbors) {
                const float edgeStiffness = stiffness(ci, embryo.cell(j), mode, scale, step.springConstant()).value;
                spring = spring + static_cast<double>(edgeStiffness) * (step.position(j) - here);
            }
            return spring + step.repulsion(i);
        },
        nullptr, MoveRule{/*dependentsPlacedAfter=*/false, /*cutToMinDist=*/true});
    return 1;
}
