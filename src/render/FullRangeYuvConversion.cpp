#include "render/FullRangeYuvConversion.h"

#include <algorithm>
#include <cstdlib>

#include <immintrin.h>

namespace {
// Limited-range BT.601 weights on 15 bits: (int)(w * 219 / 255 * 2^15 + 0.5) for luma, with
// 224 for chroma and the sign outside the truncation, the scaler's own rounding of them.
constexpr int ry = 8414;
constexpr int gy = 16519;
constexpr int by = 3208;
constexpr int ru = -4865;
constexpr int gu = -9528;
constexpr int bu = 14392;
constexpr int rv = 14392;
constexpr int gv = -12061;
constexpr int bv = -2332;

// Limited-range luma on 15 bits (the value times 128) stretched to full range, as a 16-bit value.
int fullRangeLuma(int luma15)
{
    return (std::min(luma15, 30189) * 19077 - 39057361) >> 14;
}

int fullRangeChroma(int chroma15)
{
    return (std::min(chroma15, 30775) * 4663 - 9289992) >> 12;
}

// The luma byte of one pixel: 14 bits from the weights, doubled to 15, stretched, then rounded
// to 8 bits.
std::uint8_t lumaByte(const unsigned char* p)
{
    const int luma14 = (ry * p[0] + gy * p[1] + by * p[2] + (16 << 15) + (1 << 8)) >> 9;
    const int full = fullRangeLuma(std::min(2 * luma14, 32767));
    return static_cast<std::uint8_t>(std::clamp((full + 64) >> 7, 0, 255));
}

// A chroma value of a pixel pair (sums of two pixels' red, green, blue) on 15 bits, full range.
std::int16_t chromaValue(int wr, int wg, int wb, int r, int g, int b)
{
    const unsigned weighted = static_cast<unsigned>(wr * r + wg * g + wb * b + (1 << 23) + (1 << 9));
    const int chroma14 = static_cast<int>(weighted >> 10);
    return static_cast<std::int16_t>(fullRangeChroma(std::min(2 * chroma14, 32767)));
}

// Both chroma values of the pixel pair at p.
void chromaPair(const unsigned char* p, std::int16_t& u, std::int16_t& v)
{
    const int r = p[0] + p[4];
    const int g = p[1] + p[5];
    const int b = p[2] + p[6];
    u = chromaValue(ru, gu, bu, r, g, b);
    v = chromaValue(rv, gv, bv, r, g, b);
}

std::int64_t roundedDivision(std::int64_t a, std::int64_t b)
{
    return (a >= 0 ? a + b / 2 : a - b / 2) / b;
}

int floorLog2(unsigned v)
{
    int bits = 0;
    while (v >>= 1)
        ++bits;
    return bits;
}

bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
} // namespace

// The vertical chroma filter halves the rows with a bicubic kernel (B 0, C 0.6) on chroma sited
// between two rows: its taps are worked out in 2^-30 fixed point, trimmed of near-zero ends,
// padded to an even count, folded at the picture's edges onto the first and last rows, and
// rounded to 12 bits with the rounding error carried from tap to tap.
FullRangeYuvConversion::FullRangeYuvConversion(int width, int height)
    : width_(width), height_(height), chromaWidth_(width / 2), chromaHeight_(height / 2)
{
    const int srcRows = height_;
    const int dstRows = chromaHeight_;
    const std::int64_t step = (static_cast<std::int64_t>(srcRows) << 16) / dstRows;
    const std::int64_t unit = std::int64_t{1} << (54 - std::min(floorLog2(srcRows / dstRows), 8));
    int size = 1 + (4 * srcRows + dstRows - 1) / dstRows;
    size = std::max(std::min(size, srcRows - 2), 1);

    std::vector<std::int64_t> raw(static_cast<std::size_t>(dstRows) * size);
    std::vector<int> first(dstRows);
    const std::int64_t b = 0;
    const auto c = static_cast<std::int64_t>(0.6 * (1 << 24));
    // Centre of output row i in input rows, on 17 fractional bits; both sitings at 128/256.
    std::int64_t centre = ((128 * step) >> 7) - ((128 * 0x10000LL) >> 7);
    for (int i = 0; i < dstRows; ++i) {
        int row = static_cast<int>((centre - (size - 2) * (std::int64_t{1} << 16)) / (1 << 17));
        first[i] = row;
        for (int j = 0; j < size; ++j, ++row) {
            std::int64_t d = std::llabs(static_cast<std::int64_t>(row) * (1 << 17) - centre) << 13;
            d = d * dstRows / srcRows;
            std::int64_t coeff = 0;
            if (d < std::int64_t{1} << 31) {
                const std::int64_t dd = (d * d) >> 30;
                const std::int64_t ddd = (dd * d) >> 30;
                if (d < std::int64_t{1} << 30)
                    coeff = (12 * (1 << 24) - 9 * b - 6 * c) * ddd + (-18 * (1 << 24) + 12 * b + 6 * c) * dd +
                            (6 * (1 << 24) - 2 * b) * (1 << 30);
                else
                    coeff = (-b - 6 * c) * ddd + (6 * b + 30 * c) * dd + (-12 * b - 48 * c) * d +
                            (8 * b + 24 * c) * (1 << 30);
            }
            raw[static_cast<std::size_t>(i) * size + j] = coeff / ((std::int64_t{1} << 54) / unit);
        }
        centre += 2 * step;
    }

    // Trim near-zero taps: from the left row by row, from the right as far as every row allows.
    const double cutOff = 0.002 * static_cast<double>(unit);
    int kept = 0;
    for (int i = dstRows - 1; i >= 0; --i) {
        std::int64_t* f = &raw[static_cast<std::size_t>(i) * size];
        std::int64_t sum = 0;
        for (int j = 0; j < size; ++j) {
            sum += std::llabs(f[0]);
            if (static_cast<double>(sum) > cutOff || (i < dstRows - 1 && first[i] >= first[i + 1]))
                break;
            std::copy(f + 1, f + size, f);
            f[size - 1] = 0;
            ++first[i];
        }
        int needed = size;
        sum = 0;
        for (int j = size - 1; j > 0; --j) {
            sum += std::llabs(f[j]);
            if (static_cast<double>(sum) > cutOff)
                break;
            --needed;
        }
        kept = std::max(kept, needed);
    }
    taps_ = kept == 1 ? 1 : (kept + 1) & ~1;

    std::vector<std::int64_t> filter(static_cast<std::size_t>(dstRows) * taps_, 0);
    for (int i = 0; i < dstRows; ++i)
        for (int j = 0; j < std::min(taps_, size); ++j)
            filter[static_cast<std::size_t>(i) * taps_ + j] = raw[static_cast<std::size_t>(i) * size + j];

    for (int i = 0; i < dstRows; ++i) {
        std::int64_t* f = &filter[static_cast<std::size_t>(i) * taps_];
        if (first[i] < 0) {
            for (int j = 1; j < taps_; ++j) {
                const int onto = std::max(j + first[i], 0);
                f[onto] += f[j];
                f[j] = 0;
            }
            first[i] = 0;
        }
        if (first[i] + taps_ > srcRows) {
            const int shift = first[i] + std::min(taps_ - srcRows, 0);
            std::int64_t beyond = 0;
            for (int j = taps_ - 1; j >= 0; --j)
                if (first[i] + j >= srcRows) {
                    beyond += f[j];
                    f[j] = 0;
                }
            for (int j = taps_ - 1; j >= 0; --j)
                f[j] = j < shift ? 0 : f[j - shift];
            first[i] -= shift;
            f[srcRows - 1 - first[i]] += beyond;
        }
    }

    coefficients_.resize(static_cast<std::size_t>(dstRows) * taps_);
    for (int i = 0; i < dstRows; ++i) {
        const std::int64_t* f = &filter[static_cast<std::size_t>(i) * taps_];
        std::int64_t sum = 0;
        for (int j = 0; j < taps_; ++j)
            sum += f[j];
        sum = std::max<std::int64_t>((sum + 4096 / 2) / 4096, 1);
        std::int64_t error = 0;
        for (int j = 0; j < taps_; ++j) {
            const std::int64_t v = f[j] + error;
            const std::int64_t rounded = roundedDivision(v, sum);
            coefficients_[static_cast<std::size_t>(i) * taps_ + j] = static_cast<std::int16_t>(rounded);
            error = v - rounded * sum;
        }
    }
    firstRow_ = first;
    u_.resize(static_cast<std::size_t>(chromaWidth_) * height_);
    v_.resize(u_.size());
}

const unsigned char* FullRangeYuvConversion::uprightRow(const unsigned char* bottomUpRgbx, int y) const
{
    return bottomUpRgbx + 4 * static_cast<std::size_t>(width_) * (height_ - 1 - y);
}

void FullRangeYuvConversion::lumaReference(const unsigned char* bottomUpRgbx, const YuvPlanes& out) const
{
    for (int y = 0; y < height_; ++y) {
        const unsigned char* p = uprightRow(bottomUpRgbx, y);
        std::uint8_t* luma = out.data[0] + static_cast<std::size_t>(out.stride[0]) * y;
        for (int x = 0; x < width_; ++x)
            luma[x] = lumaByte(p + 4 * x);
    }
}

void FullRangeYuvConversion::chromaRowsReference(const unsigned char* bottomUpRgbx)
{
    for (int y = 0; y < height_; ++y) {
        const unsigned char* p = uprightRow(bottomUpRgbx, y);
        std::int16_t* u = &u_[static_cast<std::size_t>(chromaWidth_) * y];
        std::int16_t* v = &v_[static_cast<std::size_t>(chromaWidth_) * y];
        for (int x = 0; x < chromaWidth_; ++x, p += 8)
            chromaPair(p, u[x], v[x]);
    }
}

// The scaler's vector filter: each tap's product keeps its upper 16 bits, the sum starts at a
// rounding constant that makes up for the dropped bits on average, and the result drops 3 more.
void FullRangeYuvConversion::filterRowReference(int i, const std::vector<std::int16_t>& rows,
                                                std::uint8_t* out) const
{
    const std::int16_t* c = &coefficients_[static_cast<std::size_t>(i) * taps_];
    const std::int16_t* in = &rows[static_cast<std::size_t>(chromaWidth_) * firstRow_[i]];
    const int start = (64 + 8 * (taps_ - 1)) >> 4;
    for (int x = 0; x < chromaWidth_; ++x) {
        int sum = start;
        for (int j = 0; j < taps_; ++j)
            sum += (in[static_cast<std::size_t>(chromaWidth_) * j + x] * c[j]) >> 16;
        out[x] = static_cast<std::uint8_t>(std::clamp(sum >> 3, 0, 255));
    }
}

// The last chroma row goes through the scaler's plain filter: one sum, rounded once.
void FullRangeYuvConversion::filterRowRoundedOnce(int i, const std::vector<std::int16_t>& rows,
                                                  std::uint8_t* out) const
{
    const std::int16_t* c = &coefficients_[static_cast<std::size_t>(i) * taps_];
    const std::int16_t* in = &rows[static_cast<std::size_t>(chromaWidth_) * firstRow_[i]];
    for (int x = 0; x < chromaWidth_; ++x) {
        int sum = 64 << 12;
        for (int j = 0; j < taps_; ++j)
            sum += in[static_cast<std::size_t>(chromaWidth_) * j + x] * c[j];
        out[x] = static_cast<std::uint8_t>(std::clamp(sum >> 19, 0, 255));
    }
}

void FullRangeYuvConversion::convertReference(const unsigned char* bottomUpRgbx, const YuvPlanes& out)
{
    lumaReference(bottomUpRgbx, out);
    chromaRowsReference(bottomUpRgbx);
    for (int i = 0; i < chromaHeight_; ++i)
        filterRow(i, out, false);
}

void FullRangeYuvConversion::filterRow(int i, const YuvPlanes& out, bool lanes) const
{
    std::uint8_t* u = out.data[1] + static_cast<std::size_t>(out.stride[1]) * i;
    std::uint8_t* v = out.data[2] + static_cast<std::size_t>(out.stride[2]) * i;
    if (i == chromaHeight_ - 1) {
        filterRowRoundedOnce(i, u_, u);
        filterRowRoundedOnce(i, v_, v);
    } else if (lanes) {
        filterRowAvx2(i, u_, u);
        filterRowAvx2(i, v_, v);
    } else {
        filterRowReference(i, u_, u);
        filterRowReference(i, v_, v);
    }
}

// Row by row, each chroma output row as soon as its last input row is there: the picture's
// row is read once for luma and chroma, and the rows before the filter are still in the cache.
void FullRangeYuvConversion::convert(const unsigned char* bottomUpRgbx, const YuvPlanes& out)
{
    if (!hasAvx2()) {
        convertReference(bottomUpRgbx, out);
        return;
    }
    int next = 0;
    for (int y = 0; y < height_; ++y) {
        const unsigned char* p = uprightRow(bottomUpRgbx, y);
        lumaRowAvx2(p, out.data[0] + static_cast<std::size_t>(out.stride[0]) * y);
        chromaRowAvx2(p, y);
        for (; next < chromaHeight_ && firstRow_[next] + taps_ - 1 <= y; ++next)
            filterRow(next, out, true);
    }
    for (; next < chromaHeight_; ++next)
        filterRow(next, out, true);
}

// The lanes below hold one pixel in each 32-bit element (red in the low byte), so red and blue
// are the 16-bit halves of (pixel & 0x00ff00ff) and green and the unused byte those of
// (pixel >> 8) & 0x00ff00ff: two multiply-adds give each pixel's weighted sum in pixel order.
namespace {
__attribute__((target("avx2"))) __m256i weighted(__m256i pixels, __m256i redBlue, __m256i green)
{
    const __m256i lowBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i rb = _mm256_and_si256(pixels, lowBytes);
    const __m256i gx = _mm256_and_si256(_mm256_srli_epi32(pixels, 8), lowBytes);
    return _mm256_add_epi32(_mm256_madd_epi16(rb, redBlue), _mm256_madd_epi16(gx, green));
}

// Eight pixels' luma as 32-bit values 0 .. 255 (or beyond, clamped when packed).
__attribute__((target("avx2"))) __m256i lumaLanes(const unsigned char* p)
{
    const __m256i redBlue = _mm256_set1_epi32((by << 16) | ry);
    const __m256i green = _mm256_set1_epi32(gy);
    const __m256i sum = weighted(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), redBlue, green);
    const __m256i luma14 = _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32((16 << 15) + (1 << 8))), 9);
    const __m256i luma15 = _mm256_min_epi32(_mm256_slli_epi32(luma14, 1), _mm256_set1_epi32(30189));
    // luma15 < 2^15 sits in the low 16 bits, so a multiply-add with (19077, 0) is the product.
    const __m256i stretched = _mm256_srai_epi32(
        _mm256_sub_epi32(_mm256_madd_epi16(luma15, _mm256_set1_epi32(19077)), _mm256_set1_epi32(39057361)), 14);
    return _mm256_srai_epi32(_mm256_add_epi32(stretched, _mm256_set1_epi32(64)), 7);
}

// Sixteen 32-bit lanes (a: values 0-7, b: 8-15) as sixteen 16-bit ones in order, saturated.
__attribute__((target("avx2"))) __m256i packInOrder32(__m256i a, __m256i b)
{
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
}

// A pixel pair's chroma from the sums of the pair's weighted pixels, 15 bits full range.
__attribute__((target("avx2"))) __m256i chromaLanes(__m256i pairSums)
{
    const __m256i chroma14 = _mm256_srli_epi32(_mm256_add_epi32(pairSums, _mm256_set1_epi32((1 << 23) + (1 << 9))), 10);
    const __m256i chroma15 = _mm256_min_epi32(_mm256_slli_epi32(chroma14, 1), _mm256_set1_epi32(30775));
    return _mm256_srai_epi32(
        _mm256_sub_epi32(_mm256_madd_epi16(chroma15, _mm256_set1_epi32(4663)), _mm256_set1_epi32(9289992)), 12);
}

// Eight pixel pairs (sixteen pixels at p): the weighted sums of each pair, in pair order.
__attribute__((target("avx2"))) __m256i pairSums(const unsigned char* p, __m256i redBlue, __m256i green)
{
    const __m256i first = weighted(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), redBlue, green);
    const __m256i second = weighted(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), redBlue, green);
    // Within each 128-bit half: first's two pairs, then second's; the permute restores the order.
    return _mm256_permute4x64_epi64(_mm256_hadd_epi32(first, second), 0xD8);
}
} // namespace

__attribute__((target("avx2"))) void FullRangeYuvConversion::lumaRowAvx2(const unsigned char* p,
                                                                         std::uint8_t* luma) const
{
    int x = 0;
    for (; x + 32 <= width_; x += 32) {
        const __m256i low = packInOrder32(lumaLanes(p + 4 * x), lumaLanes(p + 4 * x + 32));
        const __m256i high = packInOrder32(lumaLanes(p + 4 * x + 64), lumaLanes(p + 4 * x + 96));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(luma + x), bytes);
    }
    for (; x < width_; ++x)
        luma[x] = lumaByte(p + 4 * x);
}

__attribute__((target("avx2"))) void FullRangeYuvConversion::chromaRowAvx2(const unsigned char* p, int y)
{
    const __m256i uRedBlue = _mm256_set1_epi32(static_cast<int>((static_cast<unsigned>(bu) << 16) | (ru & 0xffff)));
    const __m256i uGreen = _mm256_set1_epi32(gu & 0xffff);
    const __m256i vRedBlue = _mm256_set1_epi32(static_cast<int>((static_cast<unsigned>(bv) << 16) | (rv & 0xffff)));
    const __m256i vGreen = _mm256_set1_epi32(gv & 0xffff);
    std::int16_t* u = &u_[static_cast<std::size_t>(chromaWidth_) * y];
    std::int16_t* v = &v_[static_cast<std::size_t>(chromaWidth_) * y];
    int x = 0;
    for (; x + 16 <= chromaWidth_; x += 16) {
        const unsigned char* q = p + 8 * x;
        const __m256i us = packInOrder32(chromaLanes(pairSums(q, uRedBlue, uGreen)),
                                         chromaLanes(pairSums(q + 64, uRedBlue, uGreen)));
        const __m256i vs = packInOrder32(chromaLanes(pairSums(q, vRedBlue, vGreen)),
                                         chromaLanes(pairSums(q + 64, vRedBlue, vGreen)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(u + x), us);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + x), vs);
    }
    for (; x < chromaWidth_; ++x)
        chromaPair(p + 8 * x, u[x], v[x]);
}

__attribute__((target("avx2"))) void FullRangeYuvConversion::filterRowAvx2(int i, const std::vector<std::int16_t>& rows,
                                                                           std::uint8_t* out) const
{
    const std::int16_t* c = &coefficients_[static_cast<std::size_t>(i) * taps_];
    const std::int16_t* in = &rows[static_cast<std::size_t>(chromaWidth_) * firstRow_[i]];
    const int start = (64 + 8 * (taps_ - 1)) >> 4;
    int x = 0;
    for (; x + 32 <= chromaWidth_; x += 32) {
        __m256i low = _mm256_set1_epi16(static_cast<short>(start));
        __m256i high = low;
        for (int j = 0; j < taps_; ++j) {
            const __m256i tap = _mm256_set1_epi16(c[j]);
            const std::int16_t* row = in + static_cast<std::size_t>(chromaWidth_) * j + x;
            low = _mm256_add_epi16(low, _mm256_mulhi_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)), tap));
            high = _mm256_add_epi16(
                high, _mm256_mulhi_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 16)), tap));
        }
        const __m256i bytes = _mm256_packus_epi16(_mm256_srai_epi16(low, 3), _mm256_srai_epi16(high, 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(bytes, 0xD8));
    }
    for (; x < chromaWidth_; ++x) {
        int sum = start;
        for (int j = 0; j < taps_; ++j)
            sum += (in[static_cast<std::size_t>(chromaWidth_) * j + x] * c[j]) >> 16;
        out[x] = static_cast<std::uint8_t>(std::clamp(sum >> 3, 0, 255));
    }
}
