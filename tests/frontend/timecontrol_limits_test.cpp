// Clock commands at the limits of 32-bit numbers saturate instead of overflowing.
#include <gtest/gtest.h>

#include <climits>

#include "frontend/timecontrol.h"

namespace pel {
namespace {

TEST(TimeControlLimits, HugeFiguresSaturate) {
    TimeControl tc;
    tc.setLevel(INT_MAX, 300, 0);
    EXPECT_EQ(INT_MAX, tc.movesLeft);   // mps + 1
    EXPECT_EQ(0, tc.secondsForMove());  // 300 / INT_MAX

    tc.setLevel(40, 300, INT_MAX);
    EXPECT_EQ(INT_MAX, tc.secondsForMove());  // 300 / 41 + INT_MAX

    tc.setLevel(40, -300, INT_MIN);
    EXPECT_EQ(INT_MIN, tc.secondsForMove());

    tc.setLevel(INT_MIN, 300, 0);
    tc.update(100);  // movesLeft INT_MIN + 1 - 1, a new period at INT_MIN
    EXPECT_EQ(INT_MIN, tc.movesLeft);
    tc.update(100);  // INT_MIN - 1 stays INT_MIN
    EXPECT_EQ(INT_MIN, tc.movesLeft);
    EXPECT_EQ(0, tc.secondsForMove());  // divisor replaced by 39: 1 / 39
}

}  // namespace
}  // namespace pel
