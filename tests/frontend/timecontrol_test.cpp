// Seconds per move from level, st and time, and the figures of the "tl" line the interpreter
// prints from them in level mode (tl timeLeft ml movesLeft ic increment).
#include <vector>

#include <gtest/gtest.h>

#include "frontend/timecontrol.h"

namespace {

using pel::CLOCK_FIXED;
using pel::CLOCK_LEVEL;
using pel::TimeControl;

TEST(TimeControlTest, WorkedExamples) {
    struct Case {
        const char* name;
        int mps, base, inc;
        std::vector<int> clocks;  // time commands before the move
        int movesLeft, timeLeft;  // the line's ml and tl; its ic is the level's INC
        int seconds;
    };
    std::vector<int> earlier(31, 30000);
    earlier.push_back(6000);
    const Case cases[] = {
        {"level 40 5 0, time 30000", 40, 300, 0, {30000}, 40, 750, 18},
        {"level 0 2 12, time 12000", 0, 120, 12, {12000}, 39, 300, 19},
        {"level 40 5 0, 31 times, then 6000", 40, 300, 0, earlier, 9, 100, 11},
        {"level 40 5 0, go without time", 40, 300, 0, {}, 41, 300, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeControl tc;
        tc.setLevel(c.mps, c.base, c.inc);
        EXPECT_EQ(CLOCK_LEVEL, tc.mode);
        for (int cs : c.clocks) tc.update(cs);
        EXPECT_EQ(c.movesLeft, tc.movesLeft);
        EXPECT_EQ(c.timeLeft, tc.timeLeft);
        EXPECT_EQ(c.inc, tc.increment);
        EXPECT_EQ(c.seconds, tc.secondsForMove());
    }

    TimeControl fixed;
    EXPECT_EQ(CLOCK_FIXED, fixed.mode);
    EXPECT_EQ(10, fixed.secondsForMove());  // no clock command at all
    fixed.setSecondsPerMove(5);
    EXPECT_EQ(5, fixed.secondsForMove());
    fixed.setSecondsPerMove(0);
    EXPECT_EQ(0, fixed.secondsForMove());
}

TEST(TimeControlTest, DivisorChangesWhenTenMovesLeftBecomeNine) {
    TimeControl tc;
    tc.setLevel(40, 300, 0);
    for (int i = 0; i < 31; ++i) tc.update(12000);
    EXPECT_EQ(10, tc.movesLeft);
    EXPECT_EQ(300, tc.timeLeft);  // 12000 / 40
    tc.update(12000);
    EXPECT_EQ(9, tc.movesLeft);
    EXPECT_EQ(200, tc.timeLeft);  // 12000 / 60 in the same update
}

TEST(TimeControlTest, FortyFirstTimeCommandStartsANewPeriod) {
    TimeControl tc;
    tc.setLevel(40, 300, 2);
    for (int i = 0; i < 40; ++i) tc.update(6000);
    EXPECT_EQ(1, tc.movesLeft);
    tc.update(6000);
    EXPECT_EQ(40, tc.movesLeft);
    EXPECT_EQ(100, tc.timeLeft);  // divided by 60, not 40
    EXPECT_EQ(4, tc.secondsForMove());

    // Sudden death (level 0): the count runs 39 down to 1, then starts again at 39.
    TimeControl sd;
    sd.setLevel(0, 60, 0);
    for (int i = 0; i < 39; ++i) sd.update(6000);
    EXPECT_EQ(1, sd.movesLeft);
    sd.update(6000);
    EXPECT_EQ(39, sd.movesLeft);
}

TEST(TimeControlTest, LastOfLevelAndStWins) {
    TimeControl tc;
    tc.setLevel(40, 300, 0);
    tc.setSecondsPerMove(3);
    EXPECT_EQ(CLOCK_FIXED, tc.mode);
    EXPECT_EQ(3, tc.secondsForMove());

    // time keeps counting moves down in fixed mode; a later level starts afresh.
    tc.update(30000);
    EXPECT_EQ(40, tc.movesLeft);
    EXPECT_EQ(3, tc.secondsForMove());
    tc.setLevel(20, 60, 1);
    EXPECT_EQ(CLOCK_LEVEL, tc.mode);
    EXPECT_EQ(60, tc.timeLeft);
    EXPECT_EQ(21, tc.movesLeft);
    EXPECT_EQ(3, tc.secondsForMove());
}

TEST(TimeControlTest, NegativeClockAndNegativeMovesPerPeriodDoNotFail) {
    TimeControl neg;
    neg.setLevel(40, 300, 0);
    neg.update(-600);
    EXPECT_EQ(-15, neg.timeLeft);
    EXPECT_EQ(40, neg.movesLeft);
    EXPECT_EQ(0, neg.secondsForMove());  // -15 / 40 truncates toward zero
    neg.update(-6000);
    EXPECT_EQ(-3, neg.secondsForMove());  // -150 / 39

    // A non-positive moves-left count is taken as a 39-move sudden-death period.
    TimeControl tc;
    tc.setLevel(-1, 300, 0);
    EXPECT_EQ(0, tc.movesLeft);
    EXPECT_EQ(300, tc.timeLeft);
    EXPECT_EQ(300 / 39, tc.secondsForMove());
    tc.update(30000);
    EXPECT_EQ(-1, tc.movesLeft);
    EXPECT_EQ(500, tc.timeLeft);
    EXPECT_EQ(500 / 39, tc.secondsForMove());
    for (int mps : {-1, -5, -40}) {
        TimeControl t;
        t.setLevel(mps, 120, 1);
        for (int i = 0; i < 50; ++i) {
            t.update(12000 - 100 * i);
            EXPECT_GE(t.secondsForMove(), 1);
        }
    }
}

}  // namespace
