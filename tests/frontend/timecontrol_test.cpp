// Seconds per move from level, st and time.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/timecontrol.h"
#include "search/search_support.h"

namespace {

using pel::CLOCK_FIXED;
using pel::CLOCK_LEVEL;
using pel::TimeControl;
using searchtest::captureStdout;

// Seconds for the next move and the line printed while asking.
struct Ask {
    int seconds;
    std::string printed;
};

Ask ask(TimeControl& tc) {
    Ask a{0, ""};
    a.printed = captureStdout([&] { a.seconds = tc.secondsForMove(); });
    return a;
}

TEST(TimeControlTest, WorkedExamples) {
    struct Case {
        const char* name;
        int mps, base, inc;
        std::vector<int> clocks;  // time commands before the move
        int movesLeft, timeLeft;
        const char* line;
        int seconds;
    };
    std::vector<int> earlier(31, 30000);
    earlier.push_back(6000);
    const Case cases[] = {
        {"level 40 5 0, time 30000", 40, 300, 0, {30000}, 40, 750, "tl 750 ml 40 ic 0\n", 18},
        {"level 0 2 12, time 12000", 0, 120, 12, {12000}, 39, 300, "tl 300 ml 39 ic 12\n", 19},
        {"level 40 5 0, 31 times, then 6000", 40, 300, 0, earlier, 9, 100, "tl 100 ml 9 ic 0\n", 11},
        {"level 40 5 0, go without time", 40, 300, 0, {}, 41, 300, "tl 300 ml 41 ic 0\n", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeControl tc;
        tc.setLevel(c.mps, c.base, c.inc);
        EXPECT_EQ(CLOCK_LEVEL, tc.mode);
        for (int cs : c.clocks) tc.update(cs);
        EXPECT_EQ(c.movesLeft, tc.movesLeft);
        EXPECT_EQ(c.timeLeft, tc.timeLeft);
        const Ask a = ask(tc);
        EXPECT_EQ(c.line, a.printed);
        EXPECT_EQ(c.seconds, a.seconds);
    }

    TimeControl fixed;
    EXPECT_EQ(CLOCK_FIXED, fixed.mode);
    Ask a = ask(fixed);  // no clock command at all
    EXPECT_EQ(10, a.seconds);
    EXPECT_EQ("", a.printed);
    fixed.setSecondsPerMove(5);
    a = ask(fixed);
    EXPECT_EQ(5, a.seconds);
    EXPECT_EQ("", a.printed);
    fixed.setSecondsPerMove(0);
    EXPECT_EQ(0, ask(fixed).seconds);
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
    const Ask a = ask(tc);
    EXPECT_EQ("tl 100 ml 40 ic 2\n", a.printed);
    EXPECT_EQ(4, a.seconds);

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
    Ask a = ask(tc);
    EXPECT_EQ(3, a.seconds);
    EXPECT_EQ("", a.printed);

    // time keeps counting moves down in fixed mode; a later level starts afresh.
    tc.update(30000);
    EXPECT_EQ(40, tc.movesLeft);
    EXPECT_EQ(3, ask(tc).seconds);
    tc.setLevel(20, 60, 1);
    a = ask(tc);
    EXPECT_EQ("tl 60 ml 21 ic 1\n", a.printed);
    EXPECT_EQ(3, a.seconds);
}

TEST(TimeControlTest, NegativeClockAndNegativeMovesPerPeriodDoNotFail) {
    TimeControl neg;
    neg.setLevel(40, 300, 0);
    neg.update(-600);
    Ask a = ask(neg);
    EXPECT_EQ("tl -15 ml 40 ic 0\n", a.printed);
    EXPECT_EQ(0, a.seconds);  // -15 / 40 truncates toward zero
    neg.update(-6000);
    EXPECT_EQ(-3, ask(neg).seconds);  // -150 / 39

    // A non-positive moves-left count is taken as a 39-move sudden-death period.
    TimeControl tc;
    tc.setLevel(-1, 300, 0);
    EXPECT_EQ(0, tc.movesLeft);
    a = ask(tc);
    EXPECT_EQ("tl 300 ml 0 ic 0\n", a.printed);
    EXPECT_EQ(300 / 39, a.seconds);
    tc.update(30000);
    EXPECT_EQ(-1, tc.movesLeft);
    a = ask(tc);
    EXPECT_EQ("tl 500 ml -1 ic 0\n", a.printed);
    EXPECT_EQ(500 / 39, a.seconds);
    for (int mps : {-1, -5, -40}) {
        TimeControl t;
        t.setLevel(mps, 120, 1);
        for (int i = 0; i < 50; ++i) {
            t.update(12000 - 100 * i);
            const Ask x = ask(t);
            EXPECT_GE(x.seconds, 1);
        }
    }
}

}  // namespace
