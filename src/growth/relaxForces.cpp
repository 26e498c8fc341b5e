// Relaxation step: uniform springs and short-range repulsion smooth the surface after divisions;
// dependent cells are put back on the middle of their edges.
#include "growth/ForceStep.h"
#include "model/embryos.h"

int embryos::relaxForces()
{
    ForceStep step(*this);
    step.computeRepulsion();
    // Dependent cells get a force and count in the mean although they are not moved by it.
    step.storeAll([&](int i) { return step.uniformSpring(i) + step.repulsion(i); });

    const float avg = step.meanForce();
    for (int i = 0; i < cellCount; ++i) {
        if (!cell(i).isDependent())
            step.displace(i, step.move(i, avg));
    }
    step.placeDependents();
    refreshDisplayArrays();
    return 1;
}
