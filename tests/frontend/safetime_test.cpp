// -safetime: abandoned passes, the allowance cap and UCI clock budgets.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "book/book.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"
#include "search/recording_output.h"
#include "search/search_support.h"
#include "search/searcher.h"

namespace pel {
namespace {

class SafeTime : public ::testing::Test {
protected:
    void SetUp() override {
        searchtest::captureStdout([&] { game = std::make_unique<Game>(); });
        game->options.safeTime = true;
        game->searcher->post = false;
    }
    std::unique_ptr<Game> game;
};

TEST(SafeTimeSearch, AnAbandonedPassPlaysTheMoveOfTheLastCompletedPass) {
    searchtest::RecordingOutput output;
    ZivEvaluator evaluator;
    const auto searcher = std::make_unique<AlphaBetaNegamaxSearcher>(&output, evaluator, AttackTables::instance());
    searcher->post = false;
    using Kind = searchtest::SearchEvent::Kind;
    const std::vector<Kind> threePasses = {Kind::Analysed, Kind::Summary,  Kind::Analysed,
                                           Kind::Summary,  Kind::Analysed, Kind::Summary};
    Board board;
    board.setPositionWithString("r4rk1/5p2/1n4pQ/2p5/p5P1/P4N2/1qb1BP1P/R3R1K1 w - -");
    // 0 seconds: exactly the passes of depth 1 to 3, which always run.
    const Move expected = searcher->chooseMove(board, 0.0f);
    ASSERT_NE(0u, expected);
    ASSERT_EQ(threePasses, output.kinds());

    // A generous budget, but the hard allowance is spent from the start: the depth-4 pass is
    // abandoned and the move of depth 3 is played, as if that pass had never started.
    const Board before(board);
    output.events.clear();
    searcher->setHardDeadline(true, 0.0);
    const Move chosen = searcher->chooseMove(board, 1000.0f);

    EXPECT_EQ(expected, chosen);
    EXPECT_TRUE(board == before);
    EXPECT_EQ(threePasses, output.kinds());  // nothing for the abandoned pass
}

TEST_F(SafeTime, TheLastMoveOfASuddenDeathPeriodStaysBelowTheClock) {
    // level 0 2 0: 39-move periods; on the last one the ordinary rule allots 5/3 of the clock.
    game->timeControl.setLevel(0, 120, 0);
    for (int i = 0; i < 39; ++i) game->timeControl.update(6000);
    ASSERT_EQ(1, game->timeControl.movesLeft);
    const int allotted = game->timeControl.secondsForMove();
    EXPECT_EQ(100, allotted);  // 6000 / 60 / 1: more than the 60 s on the clock
    // No new time comes after the period: at most a tenth of the clock.
    EXPECT_LE(game->safeAllowance(static_cast<float>(allotted)), 6.0f);

    // Early in the period the ordinary allowance stands, less the margin for the reply.
    game->timeControl.setLevel(0, 120, 0);
    game->timeControl.update(12000);
    const int early = game->timeControl.secondsForMove();
    ASSERT_EQ(7, early);  // 12000 / 40 / 39
    EXPECT_GT(game->safeAllowance(static_cast<float>(early)), 0.9f * early);
    EXPECT_LT(game->safeAllowance(static_cast<float>(early)), static_cast<float>(early));
}

TEST_F(SafeTime, APeriodicLevelMaySpendMostOfTheClockOnTheLastMoveOfItsPeriod) {
    // level 40 5 0 after 39 moves: 9 s left, one move before new time arrives.
    game->timeControl.setLevel(40, 300, 0);
    for (int i = 0; i < 40; ++i) game->timeControl.update(900);
    ASSERT_EQ(1, game->timeControl.movesLeft);
    const int allotted = game->timeControl.secondsForMove();
    ASSERT_EQ(15, allotted);  // 900 / 60: beyond the clock
    const float safe = game->safeAllowance(static_cast<float>(allotted));
    EXPECT_LT(safe, 9.0f - 0.1f);
    EXPECT_GT(safe, 8.0f);
}

TEST_F(SafeTime, FixedSecondsPerMoveEndBeforeTheAllotment) {
    game->timeControl.setSecondsPerMove(1);
    const float one = game->safeAllowance(1.0f);
    EXPECT_LT(one, 1.0f);
    EXPECT_GT(one, 0.8f);
    EXPECT_EQ(0.0f, game->safeAllowance(0.0f));
    // xboard sends the clock with st as well: it caps the allowance too.
    game->timeControl.update(50);
    EXPECT_LT(game->safeAllowance(1.0f), 0.5f);
}

TEST_F(SafeTime, TheMarginStandsUnderTheTenthOfASuddenDeathClock) {
    // level 0 1 0 with 60 s: 15 whole seconds allotted, capped at a tenth of the clock, 6 s,
    // and the search ends its margin before that: 6 - 0.05 - 6 / 20.
    game->timeControl.setLevel(0, 60, 0);
    game->timeControl.update(6000);
    EXPECT_NEAR(game->safeAllowance(15.0f), 5.65f, 1e-4f);
    UciClock clock;
    clock.wtime = clock.btime = 60000;
    clock.movestogo = -1;
    // UCI: 60 s * 2.5 / 40 = 3.75 s, with the margin.
    EXPECT_NEAR(game->uciAllowance(clock), 3.75f - 0.05f - 3.75f / 20, 1e-4f);
}

TEST_F(SafeTime, TheGuiAllowanceOfAnXboardClockKeepsItsFractions) {
    // The share of the clock (2.5 times the time left over the moves left, plus the increment),
    // then the margin (0.05 s and a twentieth), at most the clock less 0.1 s and a twentieth.
    const auto margin = [](float s) { return s - 0.05f - s / 20; };
    const struct {
        int mps, base;
        float increment;   // seconds, as the level's INC
        int centiseconds;  // the time command before the move
        float expected;
    } cases[] = {
        {0, 5, 0.1f, 500, margin(5.0f * 2.5f / 39 + 0.1f)},   // 5 s + 0.1 s: 0.35 s where whole seconds give 0
        {0, 60, 0, 6000, margin(60.0f * 2.5f / 39)},          // 1 minute sudden death
        {40, 60, 0, 6000, margin(60.0f * 2.5f / 40)},         // 40 moves in 1 minute
        {0, 30, 1.0f, 150, margin(1.5f * 2.5f / 39 + 1.0f)},  // 1.5 s left and 1 s increment
        {0, 30, 1.0f, 20, 0.2f - 0.1f - 0.2f / 20},           // 0.2 s left: the clock's cap
        {0, 30, 0, 3000, margin(3.0f)},                       // sudden death: a tenth of the clock
    };
    for (const auto& c : cases) {
        game->timeControl.setLevel(c.mps, c.base, static_cast<int>(c.increment));
        game->timeControl.exactIncrement = c.increment;
        for (int i = 0; i < (c.centiseconds == 3000 ? 35 : 1); ++i) game->timeControl.update(c.centiseconds);
        const int whole = game->timeControl.secondsForMove();
        const float allowance = game->clockAllowance(whole);
        EXPECT_NEAR(allowance, c.expected, 0.001f) << c.base << " " << c.increment << " " << c.centiseconds;
        EXPECT_LT(allowance, static_cast<float>(c.centiseconds) / 100.0f);
    }
    // st: the whole seconds, as -safetime gives them.
    game->timeControl.setSecondsPerMove(2);
    game->timeControl.lastClock = -1;
    EXPECT_EQ(game->safeAllowance(2.0f), game->clockAllowance(2));
}

TEST_F(SafeTime, UciClockFieldsBudgetTheSideToMove) {
    struct Case {
        const char* fen;
        UciClock clock;
        float low, high;
    } cases[] = {
        {START_POSITION, {}, 10.0f, 10.0f},                                             // nothing given: 10 s
        {START_POSITION, {-1, -1, -1, -1, -1, 500}, 0.40f, 0.49f},                      // movetime
        {START_POSITION, {60000, 1000, -1, -1, -1, -1}, 3.0f, 4.0f},                    // White's clock: 60 s
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", {60000, 1000, -1, -1, -1, -1}, 0.0f, 0.95f},  // Black: 1 s
        {START_POSITION, {10000, 10000, 2000, 2000, 5, -1}, 2.0f, 9.5f},                // 5 to go, increment
    };
    for (const Case& c : cases) {
        game->setPosition(c.fen);
        const float s = game->uciAllowance(c.clock);
        EXPECT_GE(s, c.low) << c.fen;
        EXPECT_LE(s, c.high) << c.fen;
        const int left = game->board->whiteToMove() ? c.clock.wtime : c.clock.btime;
        if (left >= 0) {
            EXPECT_LT(s, left / 1000.0f) << c.fen;
        }
    }
}

TEST_F(SafeTime, UciGoWithMovetimeAnswersWithinItsProcessorTime) {
    char uci[] = "uci";
    // A middlegame in which the pass started before 1/8 of the time would run for seconds.
    char position[] = "position fen r4rk1/5p2/1n4pQ/2p5/p5P1/P4N2/1qb1BP1P/R3R1K1 w - - 0 1";
    char go[] = "go movetime 1300";
    double used = 0;
    const std::string out = searchtest::captureStdout([&] {
        game->interpreter->execute(uci);
        game->interpreter->execute(position);
        const std::clock_t start = std::clock();
        game->interpreter->execute(go);
        used = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    });
    EXPECT_NE(std::string::npos, out.find("bestmove ")) << out;
    EXPECT_LT(used, 1.3 + 0.15) << "processor seconds";
}

}  // namespace
}  // namespace pel
