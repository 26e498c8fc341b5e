// Relaxation step: uniform springs and short-range repulsion smooth the surface after divisions;
// dependent cells are put back on the middle of their edges.
#include "growth/ForceStep.h"
#include "model/embryos.h"

int embryos::relaxForces()
{
    ForceStep step(*this);
    step.computeRepulsion();
    // Dependent cells get a force and count in the mean although they are not moved by it.
    step.finish([&](int i) { return step.uniformSpring(i) + step.repulsion(i); }, nullptr,
                MoveRule{/*dependentsPlacedAfter=*/true, /*cutToMinDist=*/false});
    return 1;
}
