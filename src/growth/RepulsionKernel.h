// The pair loop of the force steps: the short-range repulsion on every taking-part cell and the
// smallest distance between two cells that repel each other. The kernel in use can be swapped
// at run time; every kernel must give results bit-identical to the reference kernel.
#pragma once

#include "model/CVector.h"
#include "model/CVertexStruct.h"

struct RepulsionInput {
    const CVertexStruct* cells = nullptr;
    int cellCount = 0;
    // Squared repulsion radius; pairs at this squared distance or more do not repel.
    float radiusSquared = 0.0f;
    // Square of the step's spring constant.
    float kk = 0.0f;
    // takesPart[i] != 0: compute the repulsion on cell i; null: every cell takes part.
    const unsigned char* takesPart = nullptr;
};

// Writes the repulsion on each taking-part cell i into push[i] (summed over j in ascending order;
// push[i] is left untouched for the others) and returns minDist lowered to the smallest
// distance of any counted pair.
using RepulsionKernel = float (*)(const RepulsionInput& input, CVector* push, float minDist);

// The literal O(n^2) loop that every faster kernel is checked against.
float referenceRepulsion(const RepulsionInput& input, CVector* push, float minDist);

// The kernel the force steps use; defaultRepulsionKernel() until another is set.
RepulsionKernel repulsionKernel();
void setRepulsionKernel(RepulsionKernel kernel);
