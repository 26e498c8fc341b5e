// The repulsion tile on 512-bit lanes (eight doubles), for processors with AVX-512.
#include "growth/RepulsionTileData.h"

#include <immintrin.h>

// The tile and its lanes are compiled for the wider instruction set; the function that hands
// out the kernel stays baseline code, callable on any processor.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq")
#endif
#include "growth/RepulsionTiles.h"

namespace {
struct Avx512Lanes {
    static constexpr int count = 8;
    typedef double vd __attribute__((vector_size(64)));
    typedef float vf __attribute__((vector_size(32)));
    typedef float vf2 __attribute__((vector_size(64)));
    typedef long long vm __attribute__((vector_size(64)));

    static vf2 sqrt(vf2 a) { return reinterpret_cast<vf2>(_mm512_maskz_sqrt_ps(0xFFFF, reinterpret_cast<__m512>(a))); }
    // GCC's inlined conversion reads the intrinsic's deliberately undefined pass-through operand,
    // which the full mask never uses, and warns that it may be uninitialized.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    static vd widen(vf a)
    {
        return reinterpret_cast<vd>(_mm512_cvtps_pd(reinterpret_cast<__m256>(a)));
    }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    static bool any(vm m)
    {
        const __m512i bits = reinterpret_cast<__m512i>(m);
        return _mm512_test_epi64_mask(bits, bits) != 0;
    }
    // Lane c at bit c, set where the lane is not zero (the masks' lanes are all bits or none).
    static int bits(vm m)
    {
        const __m512i b = reinterpret_cast<__m512i>(m);
        return _mm512_test_epi64_mask(b, b);
    }
    static constexpr bool fused = true;
    // a b - c and c - a b, each rounded once.
    static vd fmsub(vd a, vd b, vd c)
    {
        return reinterpret_cast<vd>(_mm512_fmsub_pd(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                                                    reinterpret_cast<__m512d>(c)));
    }
    static vd fnmadd(vd a, vd b, vd c)
    {
        return reinterpret_cast<vd>(_mm512_fnmadd_pd(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                                                     reinterpret_cast<__m512d>(c)));
    }
};
} // namespace

template class RepulsionTiles<Avx512Lanes>;
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

RepulsionTileKernels avx512RepulsionTiles()
{
    return {&RepulsionTiles<Avx512Lanes>::tile, &RepulsionTiles<Avx512Lanes>::rowTile, Avx512Lanes::count};
}
