// Hydro step of programmed cell death: cells whose morphogen peaks were strong enough are
// pushed against their normal, on top of the relaxation springs and repulsion.
#include "growth/ForceStep.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <cmath>
#include <vector>

namespace {
bool isActive(const embryos& e, const CVertexStruct& c, int mode)
{
    if (mode == 0)
        return c.peak1 >= 0.5 * e.threshold1 || c.peak2 >= 0.5 * e.threshold2 || c.peak3 >= 0.5 * e.threshold3;
    if (mode == 1)
        return static_cast<float>(static_cast<double>(c.peak2) * c.peak1) >= 50.0f;
    throw TextError("Unrecognized argument in function hydroForces.");
}

// Mode 0 pushes with the largest peak, mode 1 with the root of the product of peaks 1 and 2.
float strength(const CVertexStruct& c, int mode)
{
    if (mode == 0)
        return largestPeak(c);
    const float prod = static_cast<float>(static_cast<double>(c.peak2) * c.peak1);
    return static_cast<float>(std::sqrt(static_cast<double>(prod)));
}
} // namespace

int embryos::hydroForces(int mode)
{
    ForceStep step(*this);
    std::vector<unsigned char> active(static_cast<std::size_t>(cellCount));
    for (int i = 0; i < cellCount; ++i)
        active[static_cast<std::size_t>(i)] = isActive(*this, cell(i), mode) ? 1 : 0;

    step.computeRepulsion(active.data());
    // Inactive cells have a zero force and keep their place; dependents move by their own force.
    step.finish(
        [&](int i) {
            const CVertexStruct& c = cell(i);
            const CVector hydro = (static_cast<double>(strength(c, mode)) * -5.0 / 255.0) * c.normal;
            return step.uniformSpring(i) + step.repulsion(i) + hydro;
        },
        active.data(), MoveRule());
    return 1;
}
