// Selection of the repulsion kernel used by the force steps.
#include "growth/RepulsionKernel.h"

#include "growth/FastRepulsion.h"

namespace {
RepulsionKernel currentKernel = defaultRepulsionKernel();
}

RepulsionKernel repulsionKernel()
{
    return currentKernel;
}

void setRepulsionKernel(RepulsionKernel kernel)
{
    currentKernel = kernel ? kernel : referenceRepulsion;
}
