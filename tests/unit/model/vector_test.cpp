/*
 * Checks CVector against values worked out by hand: normalising, the cross product and scaling in
 * place, and the TextError that a zero vector raises when it is normalised.
 */
#include "model/CVector.h"
#include "model/TextError.h"

#include <gtest/gtest.h>

TEST(CVector, NormalizeZeroRaisesAndKeepsTheVector)
{
    CVector v;
    try {
        v.normalize();
        FAIL() << "no error";
    } catch (const TextError& e) {
        EXPECT_STREQ("zero normal", e.what());
    }
    EXPECT_EQ(0.0, v.x);
}

TEST(CVector, NormalizeAndCross)
{
    // The length is 5, so 3 and 4 become 0.6 and 0.8.
    CVector v(3, 0, 4);
    v.normalize();
    EXPECT_DOUBLE_EQ(0.6, v.x);
    EXPECT_DOUBLE_EQ(0.0, v.y);
    EXPECT_DOUBLE_EQ(0.8, v.z);

    const CVector c = CVector(1, 0, 0).cross(CVector(0, 1, 0));
    EXPECT_EQ(0.0, c.x);
    EXPECT_EQ(0.0, c.y);
    EXPECT_EQ(1.0, c.z);

    CVector s(1, -2, 3);
    s.scale(-2);
    EXPECT_EQ(-2.0, s.x);
    EXPECT_EQ(4.0, s.y);
    EXPECT_EQ(-6.0, s.z);
}
