// Search timing against a controlled processor clock: a pass measured as 0 seconds, the
// truncation of centiseconds, and the one reading per thinking line and per summary.
#include <cstdint>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "movegen/generate.h"
#include "search/frozen_clock.h"
#include "search/search_support.h"
#include "search/searcher.h"
#include "search/searcher_fixture.h"

namespace {

using namespace pel;
using searchtest::captureStdout;
using searchtest::fen;
using searchtest::FrozenClock;
using searchtest::RecordedPass;
using searchtest::SearchEvent;
using Kind = SearchEvent::Kind;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class FrozenClockTest : public searchtest::SearcherTest {
protected:
    ScoredMoveList rootList(const Board& b) {
        MoveList moves;
        generateMoves(*searcher->attackTables, b, moves);
        ScoredMoveList list;
        for (Move m : moves) list.push_back(ScoredMove{m, 0});
        return list;
    }

    // One root pass, or one chooseMove, with its output alone in `output`.
    void pass(const char* position, int depth) {
        Board b = fen(position);
        ScoredMoveList list = rootList(b);
        output.events.clear();
        searcher->search(b, list, depth);
    }
    Move choose(Board& b, float seconds) {
        output.events.clear();
        return searcher->chooseMove(b, seconds);
    }

    FrozenClock frozen;  // at 5 s, standing still
};

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kMated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";

TEST_F(FrozenClockTest, APassMeasuredAsZeroSecondsReportsTheLargestSpeed) {
    pass(kStart, 2);
    const std::vector<SearchEvent>& out = output.events;
    ASSERT_GE(out.size(), 3u);
    ASSERT_EQ(Kind::Summary, out.back().kind);
    EXPECT_EQ(0.0, out.back().seconds);
    EXPECT_EQ(2147483647, out.back().speed);
    const std::vector<SearchEvent> thinking = output.thinking();
    ASSERT_EQ(out.size() - 2, thinking.size());
    for (const SearchEvent& t : thinking) EXPECT_EQ(0, t.centiseconds) << t.text;

    pass(kMated, 2);
    ASSERT_EQ((std::vector<Kind>{Kind::Analysed, Kind::Summary}), output.kinds());
    EXPECT_EQ(0u, out[0].nodes);
    EXPECT_EQ(0.0, out[1].seconds);
    EXPECT_EQ(0, out[1].speed);
}

TEST_F(FrozenClockTest, CentisecondsAreTruncatedAndEachLineReadsTheClockOnce) {
    // Every reading advances the clock by 19.999 ms: the first thinking line of a pass is the
    // first reading after the pass's start, 1.9999 hundredths of a second later.
    FrozenClock::step = 19999;
    pass(kStart, 2);
    const std::vector<RecordedPass> passes = output.passes();
    ASSERT_EQ(1u, passes.size());
    const std::vector<SearchEvent>& thinking = passes[0].thinking;
    ASSERT_FALSE(thinking.empty());
    ASSERT_GT(passes[0].nodes, 0u);
    for (std::size_t i = 0; i < thinking.size(); ++i)
        EXPECT_EQ(static_cast<int>((i + 1) * 19999 / 10000), thinking[i].centiseconds) << i;
    // The summary is the next reading: one more step.
    const double seconds = static_cast<double>((thinking.size() + 1) * 19999) * 1e-6;
    ASSERT_EQ(Kind::Summary, output.events.back().kind);
    EXPECT_DOUBLE_EQ(seconds, output.events.back().seconds);
    EXPECT_EQ(static_cast<int>(static_cast<double>(passes[0].nodes) / seconds), output.events.back().speed);
}

TEST_F(FrozenClockTest, ZeroSecondsOfMeasuredTimeStillRunsOnlyThreePasses) {
    // The budget is tested against the clock, not counted: with a frozen clock and 0 seconds,
    // elapsed < limit is false from the start.
    Board b;
    choose(b, 0.0f);
    EXPECT_EQ(3u, output.passes().size());
}

TEST_F(FrozenClockTest, BenchmarkMeasuredAsZeroSeconds) {
    // The benchmark's lines are the front end's: a whole game.
    std::unique_ptr<Game> game;
    captureStdout([&] { game = std::make_unique<Game>(); });
    game->searcher->post = false;
    std::string command = "benchmark";
    const auto out = lines(captureStdout([&] { game->interpreter->execute(&command[0]); }));
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ("Benchmark completed in  : 0 seconds", out[out.size() - 2]);
    EXPECT_EQ("Average searching speed : 2147483647 nodes/second", out.back());
    int summaries = 0;
    for (const std::string& l : out) summaries += l == "Search time: 0 Speed: 2147483647 nodes/s.";
    EXPECT_EQ(3, summaries);
}

TEST_F(FrozenClockTest, NoPassStartsOnceAnEighthOfTheTimeHasGone) {
    // Every reading advances the clock by 10 ms. chooseMove reads it at its start and before
    // every pass; a pass reads it at its start, for each thinking line and for its summary. So
    // before pass d the elapsed time is 10 ms times the readings made so far.
    FrozenClock::step = 10000;
    for (float seconds : {0.9f, 1.7f, 2.0f}) {
        SCOPED_TRACE(seconds);
        Board b;
        choose(b, seconds);
        const std::vector<RecordedPass> recorded = output.passes();
        const int passes = static_cast<int>(recorded.size());
        const double limit = static_cast<double>(seconds * 0.125f);
        long readings = 1;  // the start
        for (int d = 1; d <= passes + 1; ++d) {
            const double elapsed = static_cast<double>(readings * 10000) * 1e-6;
            if (d <= 3) EXPECT_LE(d, passes);
            else if (d <= passes) EXPECT_LT(elapsed, limit) << "pass " << d << " started too late";
            else EXPECT_GE(elapsed, limit) << "pass " << d << " should have started";
            if (d <= passes) readings += 3 + static_cast<long>(recorded[d - 1].thinking.size());
        }
    }
}

TEST_F(FrozenClockTest, ADistantHardDeadlineChangesNoPass) {
    // Passes beyond depth 3 under a hard deadline watch the clock; one that never expires must
    // leave every pass as it is without one: the same node counts, lines and move. The clock
    // advances 10 ms per reading, so both runs deepen alike and stop after the same pass.
    FrozenClock::step = 10000;
    const struct {
        const char* position;
        float seconds;  // enough for five passes
    } cases[] = {{kStart, 1.6f}, {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2.4f}};
    for (const auto& c : cases) {
        const char* position = c.position;
        std::vector<SearchEvent> out[2];
        Move chosen[2];
        for (int watched = 0; watched < 2; ++watched) {
            FrozenClock::value = 5000000;
            searcher->setHardDeadline(watched == 1, 1e6);
            Board b = fen(position);
            chosen[watched] = choose(b, c.seconds);
            out[watched] = output.events;
        }
        searcher->setHardDeadline(false, 0);
        int passes = 0;
        for (const SearchEvent& e : out[0]) passes += e.kind == Kind::Analysed;
        EXPECT_GE(passes, 5) << position;  // passes 4 and up ran with the clock watched
        EXPECT_TRUE(out[0] == out[1]) << position;
        EXPECT_EQ(chosen[0], chosen[1]) << position;
    }
}

}  // namespace
