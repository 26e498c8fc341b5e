// The six cycle counts of a growth, one per phase, in the order the phases run and the embryo
// file's header lists them. Together with the seed and the ancestor they identify an embryo.
#pragma once

#include <cstdint>

struct CycleCounts {
    int32_t thresholdCycles = 0;
    int32_t interactionCycles = 0;
    int32_t hydroPcdCycles = 0;
    int32_t hydroInteractionPcdCycles = 0;
    // Contracting-force cycles; half as many shrinkage PCD cycles run before them.
    int32_t shrinkagePcdCycles = 0;
    // Interaction contracting-force cycles; half as many shrinkage interaction PCD cycles run
    // before them.
    int32_t shrinkageInteractionPcdCycles = 0;

    bool operator==(const CycleCounts& other) const
    {
        return thresholdCycles == other.thresholdCycles && interactionCycles == other.interactionCycles &&
               hydroPcdCycles == other.hydroPcdCycles && hydroInteractionPcdCycles == other.hydroInteractionPcdCycles &&
               shrinkagePcdCycles == other.shrinkagePcdCycles &&
               shrinkageInteractionPcdCycles == other.shrinkageInteractionPcdCycles;
    }
    bool operator!=(const CycleCounts& other) const { return !(*this == other); }
};
