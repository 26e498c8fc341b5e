// Selection of the repulsion kernel used by the force steps.
#include "growth/RepulsionKernel.h"

namespace {
RepulsionKernel currentKernel = referenceRepulsion;
}

RepulsionKernel repulsionKernel()
{
    return currentKernel;
}

void setRepulsionKernel(RepulsionKernel kernel)
{
    currentKernel = kernel ? kernel : referenceRepulsion;
}
