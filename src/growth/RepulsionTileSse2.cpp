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
    static bool any(vm m) { return _mm_movemask_pd(reinterpret_cast<__m128d>(m)) != 0; }
};
} // namespace

template class RepulsionTiles<Sse2Lanes>;

RepulsionTileKernel sse2RepulsionTile()
{
    return &RepulsionTiles<Sse2Lanes>::tile;
}
