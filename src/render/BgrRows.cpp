#include "render/BgrRows.h"

#include <immintrin.h>

void packBgrReference(const unsigned char* rgbx, int pixels, unsigned char* bgr)
{
    for (int x = 0; x < pixels; ++x, rgbx += 4, bgr += 3) {
        bgr[0] = rgbx[2];
        bgr[1] = rgbx[1];
        bgr[2] = rgbx[0];
    }
}

namespace {
// Four pixels at a time: one shuffle makes their 12 bytes, and the 16-byte store's last 4
// bytes are written again by the next step, so the loop stops where they would pass the row.
__attribute__((target("ssse3"))) int packBgrShuffled(const unsigned char* rgbx, int pixels, unsigned char* bgr)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= pixels; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgbx + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 3 * x), _mm_shuffle_epi8(four, order));
    }
    return x;
}

bool hasSsse3()
{
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}
} // namespace

void packBgr(const unsigned char* rgbx, int pixels, unsigned char* bgr)
{
    const int done = hasSsse3() ? packBgrShuffled(rgbx, pixels, bgr) : 0;
    packBgrReference(rgbx + 4 * done, pixels - done, bgr + 3 * done);
}
