// The repulsion tile on 128-bit lanes (two doubles), the baseline of every x86-64 processor.
#include "growth/RepulsionTileData.h"

#include <immintrin.h>

#include "growth/RepulsionTiles.h"

namespace {
struct Sse2Lanes {
    static constexpr int count = 2;
    typedef double vd __attribute__((vector_size(16)));
    typedef float vf __attribute__((vector_size(8)));
    typedef float vf2 __attribute__((vector_size(16)));
    typedef long long vm __attribute__((vector_size(16)));

    static vf2 sqrt(vf2 a) { return reinterpret_cast<vf2>(_mm_sqrt_ps(reinterpret_cast<__m128>(a))); }
    static vd widen(vf a)
    {
        return reinterpret_cast<vd>(_mm_cvtps_pd(reinterpret_cast<__m128>(__builtin_shufflevector(a, a, 0, 1, 0, 1))));
    }
    static bool any(vm m) { return _mm_movemask_pd(reinterpret_cast<__m128d>(m)) != 0; }
    // The lanes' sign bits, lane c at bit c.
    static int bits(vm m) { return _mm_movemask_pd(reinterpret_cast<__m128d>(m)); }
    // No fused multiply-add on the baseline: every component is divided.
    static constexpr bool fused = false;
};
} // namespace

template class RepulsionTiles<Sse2Lanes>;

RepulsionTileKernels sse2RepulsionTiles()
{
    return {&RepulsionTiles<Sse2Lanes>::tile, &RepulsionTiles<Sse2Lanes>::rowTile, Sse2Lanes::count};
}
