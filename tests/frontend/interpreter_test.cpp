// Command interpreter: case folding, number reading, the protocol forms of the search output,
// and commands run against a fully wired game.
#include <climits>
#include <ctime>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/book.h"
#include "eval/evaluator.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "search/frozen_clock.h"
#include "search/search_support.h"
#include "search/searcher.h"

namespace {

using namespace pel;
using searchtest::captureStdout;

// Bytes that fold move up by 0x20, as 0x41 to 0x61 and 0xC1 to 0xE1.
TEST(FoldTableTest, FoldsAsciiAndTheTwoLatinRangesOnly) {
    struct Case {
        int byte, folded;
    };
    // The rows sit on both sides of each range's edge: 0x5A folds to 0x7A while 0x5B stays, and
    // 0xC5 stays between its folding neighbours 0xC4 and 0xC6.
    const Case cases[] = {
        {0x00, 0x00}, {0x40, 0x40}, {0x41, 0x61}, {0x4D, 0x6D}, {0x5A, 0x7A}, {0x5B, 0x5B}, {0x61, 0x61},
        {0x7A, 0x7A}, {0xBF, 0xBF}, {0xC0, 0xC0}, {0xC1, 0xE1}, {0xC4, 0xE4}, {0xC5, 0xC5}, {0xC6, 0xE6},
        {0xD7, 0xF7}, {0xDA, 0xFA}, {0xDB, 0xDB}, {0xE1, 0xE1}, {0xFF, 0xFF},
    };
    for (const Case& c : cases) EXPECT_EQ(c.folded, fold_table[c.byte]) << std::hex << c.byte;
    // The samples above check where a folding byte goes; this pass checks that each byte outside
    // the ranges maps to itself, so a stray entry anywhere in the table fails.
    for (int i = 0; i < 256; ++i) {
        // 0xC0, 0xC5 and 0xDB are left out on purpose, which is why the Latin letters need two
        // ranges and not one.
        const bool folds = (i >= 0x41 && i <= 0x5A) || (i >= 0xC1 && i <= 0xC4) || (i >= 0xC6 && i <= 0xDA);
        if (!folds) {
            EXPECT_EQ(i, fold_table[i]) << std::hex << i;
        }
    }
}

// The result is the difference of the folded bytes: "abd" against "ABC" gives 'd' - 'c' = 1, not
// the 32 that lies between 'a' and 'A'.
TEST(CompareNoCaseTest, EqualAfterFoldingOtherwiseTheDifferenceOfTheFirstDifferingBytes) {
    struct Case {
        const char *a, *b;
        int result;
    };
    // The pairs "[" and "{", 0xC0 and 0xE0, 0xC5 and 0xE5, 0xDB and 0xFB are 0x20 apart just as a
    // letter's two cases are, so they catch a comparison that folds by arithmetic alone. They must
    // come out as -32, not 0.
    const Case cases[] = {
        {"useInternalOpeningBook", "useInternalOpeningBook", 0},
        {"USEINTERNALOPENINGBOOK", "useinternalopeningbook", 0},
        {"False", "false", 0},
        {"FALSE", "false", 0},
        {"", "", 0},
        {"abc", "abd", 'c' - 'd'},
        {"abd", "ABC", 'd' - 'c'},
        {"ab", "abc", -'c'},  // a ends first: 0 minus the byte of b
        {"abc", "ab", 'c'},
        {"[", "{", '[' - '{'},  // only letters fold
        {"\xC1", "\xE1", 0},
        {"\xDA", "\xFA", 0},
        {"\xC0", "\xE0", 0xC0 - 0xE0},
        {"\xC5", "\xE5", 0xC5 - 0xE5},
        {"\xDB", "\xFB", 0xDB - 0xFB},
        {"\xE1", "\xC1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, compareNoCase(c.a, c.b)) << '"' << c.a << "\" vs \"" << c.b << '"';
}

// Reading stops at the first byte that is no digit, and text without a number gives 0, so a caller
// can't tell "abc" from "0" by the result.
TEST(ReadNumberTest, DecimalWithSignAndLeadingSpaces) {
    struct Case {
        const char* text;
        int value;
    };
    // A space may come before the sign but not after it, so "- 5" is 0. Values beyond int stick at
    // the nearer limit and do not wrap: 2147483648 reads as INT_MAX.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-13", -13},
        {"   25", 25},
        {"  -8x", -8},
        {"12:30", 12},
        {"3 4", 3},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {":30", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, readNumber(c.text)) << '"' << c.text << '"';
}

// Each test gets a game of its own, so a protocol set on the interpreter by one test does not
// reach the next.
class OutputFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Construction prints a line, which is captured here to keep it out of the test's own
        // output.
        captureStdout([&] { game = std::make_unique<Game>(); });
        interpreter = game->interpreter.get();
    }
    std::unique_ptr<Game> game;
    CommandInterpreter* interpreter = nullptr;  // the game's
};

TEST_F(OutputFormTest, ConstructionPrintsFeatureDone) {
    // A game prints nothing else while it creates its objects.
    std::unique_ptr<Game> g;
    // The whole output is compared, so one more line printed by any object the game creates would
    // fail here.
    EXPECT_EQ("feature done=0\n", captureStdout([&] { g = std::make_unique<Game>(); }));
    EXPECT_EQ(PROTOCOL_XBOARD, g->interpreter->protocol);
    EXPECT_FALSE(g->interpreter->forceMode);
    std::unique_ptr<CommandInterpreter> i;
    // A second interpreter made for the same game prints the line again and starts with the same
    // defaults, whatever state the game's own one is in.
    EXPECT_EQ("feature done=0\n", captureStdout([&] { i = std::make_unique<CommandInterpreter>(g.get()); }));
    EXPECT_EQ(PROTOCOL_XBOARD, i->protocol);
    EXPECT_FALSE(i->forceMode);
}

TEST_F(OutputFormTest, ThinkingLineInBothProtocols) {
    struct Case {
        int depth, score, cs;
        std::uint64_t nodes;
        const char* pv;
        const char* xboard;
        const char* uci;
    };
    // The time is given in hundredths of a second. The xboard form prints it as it is, the UCI
    // form in milliseconds, so 1234 becomes 12340. The moves are printed unchanged with their
    // trailing space, and large scores such as 200000 stay plain cp numbers.
    const Case cases[] = {
        {3, 25, 12, 4567, "e2-e4 e7-e5 ", "3 25 12 4567 e2-e4 e7-e5 \n",
         "info depth 3 score cp 25 time 120 nodes 4567 pv e2-e4 e7-e5 \n"},
        {5, -310, 0, 99, "O-O e8xd8 ", "5 -310 0 99 O-O e8xd8 \n",
         "info depth 5 score cp -310 time 0 nodes 99 pv O-O e8xd8 \n"},
        {2, 200000, 1234, 2, "a1-a8 ", "2 200000 1234 2 a1-a8 \n",
         "info depth 2 score cp 200000 time 12340 nodes 2 pv a1-a8 \n"},
        {1, -200000, 7, 0, "", "1 -200000 7 0 \n", "info depth 1 score cp -200000 time 70 nodes 0 pv \n"},
        // Counts past 2^32 are printed whole.
        {9, 12, 30000, 5000000000ULL, "e2e4 ", "9 12 30000 5000000000 e2e4 \n",
         "info depth 9 score cp 12 time 300000 nodes 5000000000 pv e2e4 \n"},
    };
    for (const Case& c : cases) {
        // The protocol is looked up at each print, so setting the field is enough to switch the
        // form of the next line.
        interpreter->protocol = PROTOCOL_XBOARD;
        EXPECT_EQ(c.xboard, captureStdout([&] { interpreter->printThinking(c.depth, c.score, c.cs, c.nodes, c.pv); }));
        interpreter->protocol = PROTOCOL_UCI;
        EXPECT_EQ(c.uci, captureStdout([&] { interpreter->printThinking(c.depth, c.score, c.cs, c.nodes, c.pv); }));
    }
}

TEST_F(OutputFormTest, SummaryLineInBothProtocols) {
    struct Case {
        double seconds;
        int speed;
        const char* xboard;
        const char* uci;
    };
    // The UCI time is cut to whole milliseconds, not rounded: 12.3456789 gives 12345 and 0.0015
    // gives 1. The xboard time has six significant digits, hence 12.3457. Zero seconds is a valid
    // input, and the speed comes ready-made from the caller.
    const Case cases[] = {
        {0, 2147483647, "Search time: 0 Speed: 2147483647 nodes/s.\n", "info time 0 nps 2147483647\n"},
        {0, 0, "Search time: 0 Speed: 0 nodes/s.\n", "info time 0 nps 0\n"},
        {0.52, 1000, "Search time: 0.52 Speed: 1000 nodes/s.\n", "info time 520 nps 1000\n"},
        {1.25, 4000000, "Search time: 1.25 Speed: 4000000 nodes/s.\n", "info time 1250 nps 4000000\n"},
        {12.3456789, 5, "Search time: 12.3457 Speed: 5 nodes/s.\n", "info time 12345 nps 5\n"},
        {0.0015, 70, "Search time: 0.0015 Speed: 70 nodes/s.\n", "info time 1 nps 70\n"},
        {3.0, 1, "Search time: 3 Speed: 1 nodes/s.\n", "info time 3000 nps 1\n"},
    };
    for (const Case& c : cases) {
        interpreter->protocol = PROTOCOL_XBOARD;
        EXPECT_EQ(c.xboard, captureStdout([&] { interpreter->printSearchSummary(c.seconds, c.speed); }));
        interpreter->protocol = PROTOCOL_UCI;
        EXPECT_EQ(c.uci, captureStdout([&] { interpreter->printSearchSummary(c.seconds, c.speed); }));
    }
}

TEST_F(OutputFormTest, CountsVerdictsAndLeavingTheBookAreTheSameInBothProtocols) {
    struct Case {
        std::function<void()> print;
        const char* line;
    };
    // The lambdas run only when called, so each prints under the protocol set in the loop below.
    // The count of 5000000000 does not fit 32 bits and must still come out whole.
    const Case cases[] = {
        {[&] { interpreter->printAnalysed(0); }, "Analysed:0\n"},
        {[&] { interpreter->printAnalysed(1416933); }, "Analysed:1416933\n"},
        {[&] { interpreter->printAnalysed(5000000000ULL); }, "Analysed:5000000000\n"},
        {[&] { interpreter->printMated(); }, "**pellandor mated**\n"},
        {[&] { interpreter->printResign(); }, "resign\n"},
        {[&] { interpreter->printOutOfBook(); }, "--------------------\n"},
    };
    for (const Case& c : cases)
        for (const std::uint8_t protocol : {PROTOCOL_XBOARD, PROTOCOL_UCI}) {
            interpreter->protocol = protocol;
            EXPECT_EQ(c.line, captureStdout(c.print)) << "protocol " << int(protocol);
        }
}

// In xboard mode the call must print nothing at all, not even an empty line.
TEST_F(OutputFormTest, BookLineOnlyInUci) {
    interpreter->protocol = PROTOCOL_XBOARD;
    EXPECT_EQ("", captureStdout([&] { interpreter->printBookLine("e4 e5 Nf3 "); }));
    interpreter->protocol = PROTOCOL_UCI;
    EXPECT_EQ("info pv e4 e5 Nf3 \n", captureStdout([&] { interpreter->printBookLine("e4 e5 Nf3 "); }));
}

// The objects of a running engine, wired as at start-up.
class WiredGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // bookEnabled is not part of the game and outlives it, so its value is kept here and put
        // back in TearDown; otherwise a test that sets it would change the tests after it.
        savedBook = bookEnabled;
        bookEnabled = false;
        captureStdout([&] { game = std::make_unique<Game>(); });
    }
    void TearDown() override { bookEnabled = savedBook; }

    std::string run(const char* line) {
        // execute takes a writable char buffer, and a string literal must not be written to, so
        // the line is copied first.
        std::string buffer(line);
        return captureStdout([&] { game->interpreter->execute(&buffer[0]); });
    }

    std::unique_ptr<Game> game;
    bool savedBook = false;
};

// One set of attack tables, built once, serves the searcher (and the game's move lists) and the
// book's SAN parser; the searcher evaluates with the game's evaluator.
TEST_F(WiredGameTest, ObjectsShareOneSetOfAttackTables) {
    // Addresses are compared, not contents: a second set of tables with equal values would fail.
    const AttackTables* shared = &AttackTables::instance();
    EXPECT_EQ(shared, game->searcher->attackTables);
    EXPECT_EQ(shared, &game->book->parser.attackTables());
    EXPECT_EQ(&game->evaluator, game->searcher->evaluator);
}

TEST_F(WiredGameTest, SetoptionNameAndValueIgnoreCase) {
    struct Case {
        const char* line;
        bool before, after;
    };
    // Only the word false, in any case, turns the book off; every other value given, even "no",
    // turns it on. Without a value, or with another option's name, nothing changes. Rows that
    // should change the switch start from the opposite value, so that a command that did nothing
    // would fail.
    const Case cases[] = {
        {"setoption name useInternalOpeningBook value true", false, true},
        {"setoption name USEINTERNALOPENINGBOOK value false", true, false},
        {"setoption name useinternalopeningbook value False", true, false},
        {"setoption name useInternalOpeningBook value FALSE", true, false},
        {"setoption name useInternalOpeningBook value 1", false, true},
        {"setoption name useInternalOpeningBook value no", false, true},
        {"setoption  name   useInternalOpeningBook   value   falsE", true, false},
        {"setoption x useInternalOpeningBook y true", false, true},  // the filler words are not read
        {"setoption name Hash value false", true, true},
        {"setoption name useInternalOpeningBookX value false", true, true},
        {"setoption name useInternalOpeningBook value", true, true},
        {"setoption name useInternalOpeningBook", true, true},
        {"setoption name", false, false},
        {"setoption", true, true},
    };
    run("uci");
    for (const Case& c : cases) {
        // Set afresh for each row, since the row before may have changed it.
        bookEnabled = c.before;
        EXPECT_EQ("", run(c.line)) << c.line;
        EXPECT_EQ(c.after, bookEnabled) << c.line;
    }
    // The xboard table has no setoption.
    run("xboard");
    bookEnabled = false;
    EXPECT_EQ("", run("setoption name useInternalOpeningBook value true"));
    EXPECT_FALSE(bookEnabled);
}

TEST_F(WiredGameTest, LevelStAndTimeSetTheClock) {
    struct Case {
        const char* line;
        int movesPerControl, movesLeft, timeLeft, increment;
    };
    // movesLeft starts one above movesPerControl, 41 for 40, and a control of 0 moves is taken as
    // 39. The time is minutes, or minutes:seconds with either side empty: "2:30" is 150 seconds,
    // ":30" is 30 and "5:" is 300. A missing increment counts as 0.
    const Case cases[] = {
        {"level 40 5 0", 40, 41, 300, 0},   {"level 0 2:30 12", 39, 40, 150, 12}, {"level 0 :30 0", 39, 40, 30, 0},
        {"level 30 1:05 3", 30, 31, 65, 3}, {"level 40 5: 0", 40, 41, 300, 0},    {"level 40 5", 40, 41, 300, 0},
    };
    for (const Case& c : cases) {
        // A fresh clock for each row, so that a field the command fails to set can't pass with the
        // value of the row before.
        game->timeControl = TimeControl();
        EXPECT_EQ("", run(c.line)) << c.line;
        EXPECT_EQ(CLOCK_LEVEL, game->timeControl.mode) << c.line;
        EXPECT_EQ(c.movesPerControl, game->timeControl.movesPerControl) << c.line;
        EXPECT_EQ(c.movesLeft, game->timeControl.movesLeft) << c.line;
        EXPECT_EQ(c.timeLeft, game->timeControl.timeLeft) << c.line;
        EXPECT_EQ(c.increment, game->timeControl.increment) << c.line;
    }
    run("level 40 5 0");
    // time takes one move off the count, 41 to 40, and sets timeLeft to 30000 / 40 = 750.
    run("time 30000");
    EXPECT_EQ(40, game->timeControl.movesLeft);
    EXPECT_EQ(750, game->timeControl.timeLeft);
    run("st 4");
    EXPECT_EQ(CLOCK_FIXED, game->timeControl.mode);
    EXPECT_EQ(4, game->timeControl.secondsPerMove);

    // Missing words change nothing.
    const TimeControl before = game->timeControl;
    // The clock is in fixed mode from "st 4", so a "level 40" carried out halfway would show in
    // the mode or in movesLeft. Trailing spaces count as no word, not as a 0.
    for (const char* line : {"level", "level 40", "st", "time", "st   ", "time  "}) {
        EXPECT_EQ("", run(line)) << line;
        EXPECT_EQ(before.mode, game->timeControl.mode) << line;
        EXPECT_EQ(before.secondsPerMove, game->timeControl.secondsPerMove) << line;
        EXPECT_EQ(before.movesLeft, game->timeControl.movesLeft) << line;
        EXPECT_EQ(before.timeLeft, game->timeControl.timeLeft) << line;
    }
}

TEST_F(WiredGameTest, AReplyInLevelModeFirstPrintsTheClock) {
    // Negative clocks keep the searches short: 0 and -3 seconds run the passes of depth 1 to 3.
    struct Case {
        std::vector<const char*> clock;
        const char* begins;
    };
    // The first row has -600 / 40 = -15 on the clock, and its share for one move is cut toward
    // zero to 0 seconds. The second has -6000 / 40 = -150, which gives -3. In the third, st 0
    // leaves level mode, so no clock line comes first.
    const Case cases[] = {
        {{"level 40 5 0", "time -600"}, "tl -15 ml 40 ic 0\nSearching during 0 seconds.\n"},
        {{"level 0 2 0", "time -6000"}, "tl -150 ml 39 ic 0\nSearching during -3 seconds.\n"},
        {{"level 40 5 0", "time -600", "st 0"}, "Searching during 0 seconds.\n"},
    };
    for (const Case& c : cases) {
        // The cases share one game, and the go of the case before has made the engine answer, so
        // each starts over.
        run("new");
        for (const char* line : c.clock) run(line);
        const std::string out = run("go");
        EXPECT_EQ(0u, out.rfind(c.begins, 0)) << out;
        // The search begins at the second character to step over the clock line that may open the
        // output; a second one anywhere later fails.
        EXPECT_EQ(std::string::npos, out.find("tl ", 1)) << out;
        EXPECT_NE(std::string::npos, out.find("\nmove ")) << out;
    }
}

TEST_F(WiredGameTest, UciGoIgnoresItsParametersAndThinksTenSeconds) {
    run("uci");
    run("position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    // Every reading of the processor clock moves it on by 50 ms. The search reads it at its start
    // and before every pass; a pass reads it at its start, for each thinking line and for its
    // summary. A pass beyond depth 3 starts while less than an eighth of the 10 seconds has gone.
    const std::clock_t step = 50000;
    std::string out;
    {
        const searchtest::FrozenClock frozen(5000000, step);
        // The words after go would end the search almost at once if they were read, at depth 1 or
        // after 10 ms; the pass count and times checked below rule that out.
        out = run("go movetime 10 depth 1 wtime 100 btime 100");
    }
    std::istringstream in(out);
    std::vector<std::string> ls;
    for (std::string l; std::getline(in, l);) ls.push_back(l);
    ASSERT_FALSE(ls.empty());
    EXPECT_EQ(0u, ls.back().rfind("bestmove ", 0)) << ls.back();
    // The first entry is for pass 1. Each "Analysed:" line closes a pass and opens the count of
    // the next.
    std::vector<int> thinking(1, 0);  // thinking lines per pass
    for (const std::string& l : ls) {
        if (l.rfind("Analysed:", 0) == 0) thinking.push_back(0);
        else if (l.rfind("info depth ", 0) == 0) ++thinking.back();
        else if (l.rfind("info time ", 0) != 0 && l.rfind("bestmove ", 0) != 0)
            ADD_FAILURE() << "unexpected line in UCI mode: " << l;
    }
    // The last "Analysed:" line opened a count for a pass that never ran, so it is dropped.
    thinking.pop_back();
    const int passes = static_cast<int>(thinking.size());
    EXPECT_GT(passes, 3);
    long readings = 1;  // the start
    // The loop goes one pass beyond the last that ran, to check that the search stopped because
    // its time was up and not earlier.
    for (int d = 1; d <= passes + 1; ++d) {
        const double elapsed = static_cast<double>(readings * step) * 1e-6;
        // The limit is 10 / 8 = 1.25 seconds. The pass that did not run must have found at least
        // that much gone.
        if (d > passes) {
            EXPECT_GE(elapsed, 1.25) << "pass " << d << " should have started";
            break;
        }
        // Passes 1 to 3 run whatever the clock says, so only deeper ones are held to the limit.
        if (d > 3) {
            EXPECT_LT(elapsed, 1.25) << "pass " << d << " started too late";
        }
        // Three readings are fixed: before the pass, at its start and for its summary. With two
        // thinking lines, pass 1 takes 5, so the check before pass 2 comes 6 steps after the
        // start, at 0.3 seconds.
        readings += 3 + thinking[d - 1];
    }
}

}  // namespace
