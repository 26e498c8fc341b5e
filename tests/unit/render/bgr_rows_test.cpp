// Packing the renderer's pixels into blue, green, red rows: the shuffles against the byte loop,
// for every row length up to a few shuffles and a movie's, and nothing written past the row.
#include "render/BgrRows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(BgrRows, ShufflesEqualTheReferenceAndStayInsideTheRow)
{
    std::mt19937 random(3);
    constexpr unsigned char guard = 0xA5;
    std::vector<int> lengths;
    for (int pixels = 0; pixels <= 40; ++pixels)
        lengths.push_back(pixels);
    lengths.push_back(644);
    for (int pixels : lengths) {
        std::vector<unsigned char> rgbx(4 * static_cast<std::size_t>(pixels));
        for (unsigned char& byte : rgbx)
            byte = static_cast<unsigned char>(random());
        std::vector<unsigned char> packed(3 * static_cast<std::size_t>(pixels) + 16, guard);
        std::vector<unsigned char> expected(packed.size(), guard);
        packBgr(rgbx.data(), pixels, packed.data());
        packBgrReference(rgbx.data(), pixels, expected.data());
        EXPECT_EQ(expected, packed) << pixels << " pixels";
        for (int x = 0; x < pixels; ++x)
            ASSERT_EQ(rgbx[4 * x + 2], expected[3 * x]) << "the reference puts blue first";
    }
}
