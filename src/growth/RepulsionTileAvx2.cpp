// The repulsion tile on 256-bit lanes (four doubles), for processors with AVX2.
#include "growth/RepulsionTileData.h"

#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2")
#include "growth/RepulsionTiles.h"

namespace {
struct Avx2Lanes {
    static constexpr int count = 4;
    typedef double vd __attribute__((vector_size(32)));
    typedef float vf __attribute__((vector_size(16)));
    typedef float vf2 __attribute__((vector_size(32)));
    typedef long long vm __attribute__((vector_size(32)));

    static vf2 sqrt(vf2 a) { return reinterpret_cast<vf2>(_mm256_sqrt_ps(reinterpret_cast<__m256>(a))); }
    static vd widen(vf a) { return reinterpret_cast<vd>(_mm256_cvtps_pd(reinterpret_cast<__m128>(a))); }
    static vf2 join(vf a, vf b) { return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7); }
    static void split(vf2 both, vf& low, vf& high)
    {
        low = __builtin_shufflevector(both, both, 0, 1, 2, 3);
        high = __builtin_shufflevector(both, both, 4, 5, 6, 7);
    }
    static bool any(vm m) { return _mm256_movemask_pd(reinterpret_cast<__m256d>(m)) != 0; }
};
} // namespace

template class RepulsionTiles<Avx2Lanes>;
#pragma GCC pop_options

RepulsionTileKernel avx2RepulsionTile()
{
    return &RepulsionTiles<Avx2Lanes>::tile;
}
