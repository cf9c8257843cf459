/*
 * Checks the float, int and vector forms of CloseEnought against one rule: two values match when
 * their distance is at most the tolerance, so a negative tolerance matches nothing.
 */
#include <gtest/gtest.h>

#include "game/Utilities.h"

using Tarnel::Utilities;

TEST(Utilities, FloatFormIncludesBothBounds) {
    struct Case {
        float a, b, delta;
        bool close;
    };
    // The cases on a bound use numbers that float holds exactly, so they test the comparison and
    // not rounding.
    const Case cases[] = {
        {1.0f, 2.0f, 1.0f, true},                              // lower bound
        {3.0f, 2.0f, 1.0f, true},                              // upper bound
        {1.0f, 2.5f, 1.0f, false},  {2.0f, 2.0f, 0.0f, true},  // zero tolerance still matches equal values
        {2.0f, 2.0f, -0.1f, false},                            // a negative tolerance matches nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utilities::CloseEnought(c.a, c.b, c.delta), c.close) << c.a << " " << c.b << " " << c.delta;
    }
}

TEST(Utilities, IntFormIncludesBothBoundsAndDoesNotOverflow) {
    EXPECT_TRUE(Utilities::CloseEnought(1, 2, 1));
    EXPECT_TRUE(Utilities::CloseEnought(3, 2, 1));
    EXPECT_FALSE(Utilities::CloseEnought(4, 2, 1));
    EXPECT_FALSE(Utilities::CloseEnought(2, 2, -1));
    EXPECT_TRUE(Utilities::CloseEnought(2147483647, 2147483646, 1));
    // The true difference is 4294967295, which wraps to 1 in 32-bit arithmetic and would then pass
    // as close. The lowest int is written as a subtraction because 2147483648 does not fit an int.
    EXPECT_FALSE(Utilities::CloseEnought(-2147483647 - 1, 2147483647, 1));
}

// (0.3, 0.4) has length 0.5, so a tolerance of 0.5 sits on the bound and 0.49 just below it.
TEST(Utilities, VectorFormsMeasureDistanceInclusively) {
    EXPECT_TRUE(Utilities::CloseEnought(Vector2{0, 0}, Vector2{0.3f, 0.4f}, 0.5f));
    EXPECT_FALSE(Utilities::CloseEnought(Vector2{0, 0}, Vector2{0.3f, 0.4f}, 0.49f));
    EXPECT_TRUE(Utilities::CloseEnought(Vector3{0, 0, 0}, Vector3{0, 0, 0.03f}, 0.03f));
    EXPECT_FALSE(Utilities::CloseEnought(Vector3{0, 0, 0}, Vector3{0, 0, 0.05f}, 0.03f))
        << "z counts although x and y agree";
    EXPECT_TRUE(Utilities::CloseEnought(Vector2{0, 0}, Vector2{0, 0}, 0.0f));
    EXPECT_FALSE(Utilities::CloseEnought(Vector2{1, 1}, Vector2{1, 1}, -0.01f));
    EXPECT_FALSE(Utilities::CloseEnought(Vector3{1, 1, 1}, Vector3{1, 1, 1}, -0.01f));
}
