// The fast repulsion kernel: pair terms computed once and used for both of their cells where
// threads allow, SIMD lanes across cells, row blocks spread over the force threads. Its results are bit-identical to
// referenceRepulsion's.
#pragma once

#include "growth/FastRepulsionPlan.h"
#include "growth/RepulsionKernel.h"

// Vector widths the kernel is built for.
enum class RepulsionLanes { sse2, avx2, avx512 };

bool lanesSupported(RepulsionLanes lanes);
// The widest lanes the processor has.
RepulsionLanes widestLanes();

// The widest lanes on ForceThreads::count() threads.
float fastRepulsion(const RepulsionInput& input, CVector* push, float minDist);
// The planned pass on at most `threads` threads.
float fastRepulsionWith(const RepulsionInput& input, CVector* push, float minDist, RepulsionLanes lanes, int threads);
// The pass cut up and spread as the plan says, whatever the plan (tests try them all).
float fastRepulsionPlanned(const RepulsionInput& input, CVector* push, float minDist, RepulsionLanes lanes,
                           const FastRepulsionPlan& plan);

// The kernel named by KELMORA_KERNEL ("reference" or "fast"); the fast one when it is not set.
RepulsionKernel defaultRepulsionKernel();
