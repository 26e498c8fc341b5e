// The fast repulsion kernel: each pair term computed once and used for both of its cells, SIMD
// lanes across cells, row blocks spread over the force threads. Its results are bit-identical to
// referenceRepulsion's.
#pragma once

#include "growth/RepulsionKernel.h"

// Vector widths the kernel is built for.
enum class RepulsionLanes { sse2, avx2, avx512 };

bool lanesSupported(RepulsionLanes lanes);
// The widest lanes the processor has.
RepulsionLanes widestLanes();

// The widest lanes on ForceThreads::count() threads.
float fastRepulsion(const RepulsionInput& input, CVector* push, float minDist);
float fastRepulsionWith(const RepulsionInput& input, CVector* push, float minDist, RepulsionLanes lanes, int threads);

// The kernel named by KELMORA_KERNEL ("reference" or "fast"); the fast one when it is not set.
RepulsionKernel defaultRepulsionKernel();
