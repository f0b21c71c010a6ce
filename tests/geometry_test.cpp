/*
 * Checks vector arithmetic and the call-counting timer against worked values, each test building
 * its own objects.
 */
#include <gtest/gtest.h>

#include "geometry/Geometry.h"
#include "geometry/timer.h"

TEST(Vector3, DistanceIsThreeDimensional) {
    // 9 + 16 + 144 = 169, whose root is 13; leaving out z would give 5.
    EXPECT_DOUBLE_EQ(Vector3(0, 0, 0).getDistanceTo(Vector3(3, 4, 12)), 13.0);
    EXPECT_DOUBLE_EQ(Vector3(3, 4, 0).mod(), 5.0);
}

TEST(Vector3, ArithmeticAndSetters) {
    Vector3 a(1, 2, 3), b(4, 6, 8);
    Vector3 d = a - b;  // from b to a
    EXPECT_EQ(d.x(), -3);
    EXPECT_EQ(d.y(), -4);
    EXPECT_EQ(d.z(), -5);
    Vector3 s = a + b;
    EXPECT_EQ(s.x(), 5);
    EXPECT_EQ(s.y(), 8);
    EXPECT_EQ(s.z(), 11);
    Vector3 h = b / 2;
    EXPECT_EQ(h.x(), 2);
    EXPECT_EQ(h.y(), 3);
    EXPECT_EQ(h.z(), 4);
    a += b;
    // The sum (5, 8, 11) is divided in place, giving (1, 1.6, 2.2).
    a /= 5;
    EXPECT_EQ(a.x(), 1);
    EXPECT_EQ(a.y(), 1.6);
    EXPECT_EQ(a.z(), 2.2);
    a.y(9);
    EXPECT_EQ(a.x(), 1);
    EXPECT_EQ(a.y(), 9);
    EXPECT_EQ(a.z(), 2.2);
    EXPECT_EQ(UnknownPosition.x(), -1000);
    EXPECT_DOUBLE_EQ(sqr(-3), 9);
}

TEST(Timer, CountsThenTimesOut) {
    Timer t;
    t.SetLimitTime(5);
    t.ClearCounter();
    // Asking is what advances the count: five calls use up the limit, and the sixth reports the
    // timeout.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(t.IsTimeOut()) << i;
    EXPECT_TRUE(t.IsTimeOut());
    EXPECT_TRUE(t.IsTimeOut());
    // Lowering the limit does not restart a running timer.
    t.ClearCounter();
    // Called only to count to four, already past the new limit of 2.
    for (int i = 0; i < 4; ++i) t.IsTimeOut();
    t.SetLimitTime(2);
    EXPECT_TRUE(t.IsTimeOut());
    Timer zero;
    EXPECT_TRUE(zero.IsTimeOut());
}
