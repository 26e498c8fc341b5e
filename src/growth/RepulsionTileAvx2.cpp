// The repulsion tile on 256-bit lanes (four doubles), for processors with AVX2 and FMA.
#include "growth/RepulsionTileData.h"

#include <immintrin.h>

// The tile and its lanes are compiled for the wider instruction set; the function that hands
// out the kernel stays baseline code, callable on any processor.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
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
    static bool any(vm m) { return _mm256_movemask_pd(reinterpret_cast<__m256d>(m)) != 0; }
    // The lanes' sign bits, lane c at bit c.
    static int bits(vm m) { return _mm256_movemask_pd(reinterpret_cast<__m256d>(m)); }
    static constexpr bool fused = true;
    // a b - c and c - a b, each rounded once.
    static vd fmsub(vd a, vd b, vd c)
    {
        return reinterpret_cast<vd>(_mm256_fmsub_pd(reinterpret_cast<__m256d>(a), reinterpret_cast<__m256d>(b),
                                                    reinterpret_cast<__m256d>(c)));
    }
    static vd fnmadd(vd a, vd b, vd c)
    {
        return reinterpret_cast<vd>(_mm256_fnmadd_pd(reinterpret_cast<__m256d>(a), reinterpret_cast<__m256d>(b),
                                                     reinterpret_cast<__m256d>(c)));
    }
};
} // namespace

template class RepulsionTiles<Avx2Lanes>;
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

RepulsionTileKernels avx2RepulsionTiles()
{
    return {&RepulsionTiles<Avx2Lanes>::tile, &RepulsionTiles<Avx2Lanes>::rowTile, Avx2Lanes::count};
}
