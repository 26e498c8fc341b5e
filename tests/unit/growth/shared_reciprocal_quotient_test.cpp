// The repulsion tiles' quotients from a shared reciprocal against the division, for every float
// significand of w: q0 = e y, r = q0 w - e and q = q0 - r y (the last two fused multiply-adds),
// with y = 1 / w correctly rounded, must give e / w bit for bit, signs of zero included. The tiles
// rely on this for every pair whose w lies in [2^-100, 2^100]; e is the difference of two float
// coordinates, worked out in double.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace {
// With the instructions the tiles use: written as -fma(q0, w, -e) the compiler may fold the
// negations into one instruction that gives +0 where the division gives -0.
[[gnu::target("fma")]] double sharedReciprocalQuotient(double e, double w, double y)
{
    const __m128d q0 = _mm_set_sd(e * y);
    const __m128d r = _mm_fmsub_sd(q0, _mm_set_sd(w), _mm_set_sd(e));
    return _mm_cvtsd_f64(_mm_fnmadd_sd(r, _mm_set_sd(y), q0));
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

float floatFromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The dividends tried against each w: differences of random floats of every magnitude a position
// takes (of neighbouring cells and of far-apart ones), few-bit values, and values just off a
// multiple of w (quotients close to a rounding tie).
class Dividends {
public:
    double floatDifference()
    {
        const float a = randomFloat();
        const float b = next() % 2 ? randomFloat() : floatFromBits(bitsOf(a) ^ (next() & 0xffff));
        return static_cast<double>(a) - static_cast<double>(b);
    }
    double fewBits() { return static_cast<double>(static_cast<int>(next() % 64) - 32) * 0.125; }
    double nearMultiple(float w)
    {
        const float product = static_cast<float>(next() % 4096 + 1) * w;
        return static_cast<double>(floatFromBits(bitsOf(product) - (next() & 1))) -
               static_cast<double>(randomFloat() * 0x1p-30f);
    }

private:
    static std::uint32_t bitsOf(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    // A float of random sign and significand, exponent from 2^-60 to 2^20.
    float randomFloat()
    {
        const std::uint32_t r = next();
        const std::uint32_t exponent = 127 - 60 + (r >> 24) % 81;
        return floatFromBits((r & 0x80000000u) | exponent << 23 | (next() & 0x7fffff));
    }
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    std::uint32_t state_ = 20261219;
};
} // namespace

TEST(SharedReciprocalQuotient, EqualsTheDivisionForEveryFloatSignificandOfW)
{
    if (!__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "no fused multiply-add on this processor";
    Dividends dividends;
    // The ends of the shared reciprocal's range and its middle.
    for (const int exponent : {-100, 0, 99}) {
        long long wrong = 0;
        double firstW = 0.0;
        double firstE = 0.0;
        for (int m = 0; m < (1 << 23); ++m) {
            const float w = floatFromBits(static_cast<std::uint32_t>(127 + exponent) << 23 | static_cast<std::uint32_t>(m));
            const double wd = w;
            const double y = 1.0 / wd;
            const double tried[] = {dividends.floatDifference(), dividends.fewBits(), dividends.nearMultiple(w), 0.0,
                                    -0.0};
            for (const double e : tried) {
                if (!sameBits(sharedReciprocalQuotient(e, wd, y), e / wd) && wrong++ == 0) {
                    firstW = wd;
                    firstE = e;
                }
            }
        }
        EXPECT_EQ(0, wrong) << "exponent " << exponent << ", first at w = " << std::hexfloat << firstW
                            << ", e = " << firstE;
    }
}
