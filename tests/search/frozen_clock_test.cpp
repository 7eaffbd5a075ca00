// Search timing against a controlled processor clock: a pass measured as 0 seconds, the
// truncation of centiseconds, and the one reading per thinking line and per summary.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/book.h"
#include "eval/evaluator.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "movegen/generate.h"
#include "search/frozen_clock.h"
#include "search/search_support.h"
#include "search/searcher.h"

namespace {

using namespace pel;
using searchtest::captureStdout;
using searchtest::fen;
using searchtest::FrozenClock;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

class FrozenClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        captureStdout([&] { game = std::make_unique<Game>(); });
    }

    ScoredMoveList rootList(const Board& b) {
        MoveList moves;
        generateMoves(*game->searcher->attackTables, b, moves);
        ScoredMoveList list;
        for (Move m : moves) list.push_back(ScoredMove{m, 0});
        return list;
    }

    std::string pass(const char* position, int depth) {
        Board b = fen(position);
        ScoredMoveList list = rootList(b);
        return captureStdout([&] { game->searcher->search(b, list, depth); });
    }

    std::string run(const char* line) {
        std::string buffer(line);
        return captureStdout([&] { game->interpreter->execute(&buffer[0]); });
    }

    std::unique_ptr<Game> game;
    FrozenClock frozen;  // at 5 s, standing still
};

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kMated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";

TEST_F(FrozenClockTest, APassMeasuredAsZeroSecondsReportsTheLargestSpeed) {
    auto out = lines(pass(kStart, 2));
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ("Search time: 0 Speed: 2147483647 nodes/s.", out.back());
    for (std::size_t i = 0; i + 2 < out.size(); ++i) {
        int depth = 0, score = 0, cs = -1;
        ASSERT_EQ(3, std::sscanf(out[i].c_str(), "%d %d %d", &depth, &score, &cs)) << out[i];
        EXPECT_EQ(0, cs) << out[i];
    }

    out = lines(pass(kMated, 2));
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ("Analysed:0", out[0]);
    EXPECT_EQ("Search time: 0 Speed: 0 nodes/s.", out[1]);

    game->interpreter->protocol = PROTOCOL_UCI;
    out = lines(pass(kStart, 2));
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ("info time 0 nps 2147483647", out.back());
    EXPECT_NE(std::string::npos, out[0].find(" time 0 nodes ")) << out[0];
    out = lines(pass(kMated, 2));
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ("info time 0 nps 0", out[1]);
}

TEST_F(FrozenClockTest, CentisecondsAreTruncatedAndEachLineReadsTheClockOnce) {
    // Every reading advances the clock by 19.999 ms: the first thinking line of a pass is the
    // first reading after the pass's start, 1.9999 hundredths of a second later.
    FrozenClock::step = 19999;
    for (std::uint8_t protocol : {PROTOCOL_XBOARD, PROTOCOL_UCI}) {
        game->interpreter->protocol = protocol;
        const auto out = lines(pass(kStart, 2));
        std::vector<int> cs;
        int nodes = -1;
        for (const std::string& l : out) {
            int v = 0;
            if (protocol == PROTOCOL_XBOARD) {
                int d, s, c;
                if (std::sscanf(l.c_str(), "%d %d %d", &d, &s, &c) == 3 && !startsWith(l, "Analysed:")) cs.push_back(c);
            } else if (std::sscanf(l.c_str(), "info depth %*d score cp %*d time %d", &v) == 1) {
                cs.push_back(v);
            }
            if (startsWith(l, "Analysed:")) nodes = std::atoi(l.c_str() + 9);
        }
        ASSERT_FALSE(cs.empty());
        ASSERT_GT(nodes, 0);
        for (std::size_t i = 0; i < cs.size(); ++i) {
            const int centiseconds = static_cast<int>((i + 1) * 19999 / 10000);
            EXPECT_EQ(protocol == PROTOCOL_UCI ? centiseconds * 10 : centiseconds, cs[i]) << i;
        }
        // The summary is the next reading: one more step.
        const double seconds = static_cast<double>((cs.size() + 1) * 19999) * 1e-6;
        char expected[128];
        if (protocol == PROTOCOL_XBOARD)
            std::snprintf(expected, sizeof expected, "Search time: %g Speed: %d nodes/s.", seconds,
                          static_cast<int>(nodes / seconds));
        else
            std::snprintf(expected, sizeof expected, "info time %d nps %d", static_cast<int>(seconds * 1000),
                          static_cast<int>(nodes / seconds));
        EXPECT_EQ(expected, out.back());
    }
}

TEST_F(FrozenClockTest, ZeroSecondsOfMeasuredTimeStillRunsOnlyThreePasses) {
    // The budget is tested against the clock, not counted: with a frozen clock and 0 seconds,
    // elapsed < limit is false from the start.
    Board b;
    const auto out = lines(captureStdout([&] { game->searcher->chooseMove(b, 0.0f); }));
    int passes = 0;
    for (const std::string& l : out) passes += startsWith(l, "Analysed:");
    EXPECT_EQ(3, passes);
}

TEST_F(FrozenClockTest, BenchmarkMeasuredAsZeroSeconds) {
    game->searcher->post = false;
    const auto out = lines(run("benchmark"));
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
        const auto out = lines(captureStdout([&] { game->searcher->chooseMove(b, seconds); }));
        std::vector<int> thinking(1, 0);  // thinking lines per pass
        for (const std::string& l : out) {
            if (startsWith(l, "Analysed:")) thinking.push_back(0);
            else if (!startsWith(l, "Search time: ")) ++thinking.back();
        }
        thinking.pop_back();
        const int passes = static_cast<int>(thinking.size());
        const double limit = static_cast<double>(seconds * 0.125f);
        long readings = 1;  // the start
        for (int d = 1; d <= passes + 1; ++d) {
            const double elapsed = static_cast<double>(readings * 10000) * 1e-6;
            if (d <= 3) EXPECT_LE(d, passes);
            else if (d <= passes) EXPECT_LT(elapsed, limit) << "pass " << d << " started too late";
            else EXPECT_GE(elapsed, limit) << "pass " << d << " should have started";
            if (d <= passes) readings += 3 + thinking[d - 1];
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
        std::string out[2];
        Move chosen[2];
        for (int watched = 0; watched < 2; ++watched) {
            FrozenClock::value = 5000000;
            game->searcher->setHardDeadline(watched == 1, 1e6);
            Board b = fen(position);
            out[watched] = captureStdout([&] { chosen[watched] = game->searcher->chooseMove(b, c.seconds); });
        }
        game->searcher->setHardDeadline(false, 0);
        int passes = 0;
        for (const std::string& l : lines(out[0])) passes += startsWith(l, "Analysed:");
        EXPECT_GE(passes, 5) << position;  // passes 4 and up ran with the clock watched
        EXPECT_EQ(out[0], out[1]) << position;
        EXPECT_EQ(chosen[0], chosen[1]) << position;
    }
}

}  // namespace
