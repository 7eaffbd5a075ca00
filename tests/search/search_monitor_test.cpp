// Searches under a monitor and further limits: stopped early, bounded by depth or nodes, and
// unchanged by a monitor that never stops them.
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eval/evaluator.h"
#include "movegen/attacks.h"
#include "notation/parser.h"
#include "search/search_support.h"
#include "search/searcher.h"
#include "search/searcher_fixture.h"

namespace {

using namespace pel;
using searchtest::fen;
using searchtest::SearchEvent;

// Stops from its `stopAt`th question on (0: never); counts the questions.
class CountingMonitor final : public SearchMonitor {
public:
    bool stopRequested() override {
        ++asked;
        return stopAt > 0 && asked >= stopAt;
    }
    int stopAt = 0;
    int asked = 0;
};

struct Pass {
    int depth = 0;
    long nodes = 0;  // its "Analysed:" count
};

// What a chooseMove reported: its completed passes, and the first move of its last thinking line.
struct Printed {
    std::vector<Pass> passes;
    std::vector<std::string> thinking;  // thinking lines with the centiseconds left out
    std::string lastFirstMove;
    bool mated = false;
    std::string text;  // the thinking lines, for failure messages
};

Printed read(const std::vector<SearchEvent>& events) {
    Printed p;
    int depth = 0;
    for (const SearchEvent& e : events) {
        if (e.kind == SearchEvent::Kind::Analysed) p.passes.push_back(Pass{depth, static_cast<long>(e.nodes)});
        p.mated |= e.kind == SearchEvent::Kind::Mated;
        if (e.kind != SearchEvent::Kind::Thinking) continue;
        depth = e.depth;
        p.thinking.push_back(std::to_string(e.depth) + " " + std::to_string(e.score) + " " + std::to_string(e.nodes) +
                             " " + e.text);
        p.text += p.thinking.back() + "\n";
        std::istringstream moves(e.text);
        moves >> p.lastFirstMove;
    }
    return p;
}

class SearchMonitorTest : public searchtest::SearcherTest {
protected:

    // Hands the search the monitor, stopping from question `stopAt` on (0: never).
    void watch(int stopAt) {
        monitor.stopAt = stopAt;
        monitor.asked = 0;
        searcher->monitor = &monitor;
    }

    Printed choose(Board& b, const SearchLimits& limits, Move& chosen) {
        output.events.clear();
        chosen = searcher->chooseMove(b, limits);
        return read(output.events);
    }

    static SearchLimits unbounded() {
        SearchLimits l;
        l.seconds = std::numeric_limits<float>::infinity();
        return l;
    }

    void TearDown() override { searcher->monitor = nullptr; }

    CountingMonitor monitor;
    CANMoveParser can;
};

// A middlegame with captures for both sides: passes of a few thousand nodes from depth 3 on.
const char* const kMiddlegame = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

TEST_F(SearchMonitorTest, AStopEndsTheSearchWithTheMoveOfItsLastThinkingLine) {
    // Stopped at the first question (the first pass still completes) and at later ones, in the
    // middle of deeper passes: the move is always the first move of the last line printed, the
    // running pass's best root move when it has one.
    for (int stopAt : {1, 2, 3, 5, 8, 20, 60}) {
        Board b = fen(kMiddlegame);
        watch(stopAt);
        Move chosen = 0;
        const Printed out = choose(b, unbounded(), chosen);
        ASSERT_NE(chosen, 0) << "stop at " << stopAt;
        ASSERT_FALSE(out.passes.empty()) << "stop at " << stopAt;
        EXPECT_EQ(out.passes.front().depth, 1);
        EXPECT_EQ(out.lastFirstMove, can.format(chosen, b)) << "stop at " << stopAt << "\n" << out.text;
        // The search ended at the question that said stop, or at the next pass boundary.
        EXPECT_LE(monitor.asked, stopAt + 1) << "stop at " << stopAt;
        if (stopAt == 1) {
            EXPECT_EQ(out.passes.size(), 1u);
        }
    }
}

TEST_F(SearchMonitorTest, DepthAndNodeLimitsEndTheSearch) {
    watch(0);
    for (int depth : {1, 2, 5}) {
        Board b = fen(kMiddlegame);
        SearchLimits limits = unbounded();
        limits.maxDepth = depth;
        Move chosen = 0;
        const Printed out = choose(b, limits, chosen);
        ASSERT_EQ(out.passes.size(), static_cast<std::size_t>(depth));
        EXPECT_EQ(out.passes.back().depth, depth);
        EXPECT_EQ(out.lastFirstMove, can.format(chosen, b));
    }
    for (long limit : {1L, 3000L, 40000L}) {
        Board b = fen(kMiddlegame);
        SearchLimits limits = unbounded();
        limits.maxNodes = static_cast<std::uint64_t>(limit);
        Move chosen = 0;
        const Printed out = choose(b, limits, chosen);
        ASSERT_FALSE(out.passes.empty());
        // The passes before the last completed one stayed below the limit; a stopped pass prints
        // no summary, and a pass is read every 4096 nodes.
        long before = 0;
        for (std::size_t i = 0; i + 1 < out.passes.size(); ++i) before += out.passes[i].nodes;
        EXPECT_LT(before, limit) << "limit " << limit;
        EXPECT_NE(chosen, 0);
        EXPECT_EQ(out.lastFirstMove, can.format(chosen, b)) << "limit " << limit;
    }
}

TEST_F(SearchMonitorTest, WithoutAMonitorOnlyTheSecondsCount) {
    Board b = fen(kMiddlegame);
    SearchLimits limits;
    limits.seconds = 0;
    limits.maxDepth = 1;
    limits.maxNodes = 1;
    Move chosen = 0;
    EXPECT_EQ(choose(b, limits, chosen).passes.size(), 3u);
}

TEST_F(SearchMonitorTest, AMonitorThatNeverStopsChangesNothingButIsAskedInEveryPass) {
    for (const char* position : {kMiddlegame, "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1"}) {
        Board b = fen(position);
        Move unwatched = 0, watched = 0;
        SearchLimits limits;
        limits.seconds = 0;
        const Printed alone = choose(b, limits, unwatched);
        watch(0);
        const Printed withMonitor = choose(b, limits, watched);
        searcher->monitor = nullptr;
        EXPECT_EQ(unwatched, watched) << position;
        EXPECT_EQ(alone.thinking, withMonitor.thinking) << position;
        ASSERT_EQ(alone.passes.size(), withMonitor.passes.size()) << position;
        for (std::size_t i = 0; i < alone.passes.size(); ++i)
            EXPECT_EQ(alone.passes[i].nodes, withMonitor.passes[i].nodes);
        // Each pass asks on its first node and between passes.
        EXPECT_GE(monitor.asked, static_cast<int>(alone.passes.size())) << position;
    }
}

TEST_F(SearchMonitorTest, AnalysisPrintsNoVerdictWhenThereIsNoMove) {
    const char* const mated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
    for (bool verdict : {true, false}) {
        Board b = fen(mated);
        watch(0);
        SearchLimits limits = unbounded();
        limits.maxDepth = 3;
        limits.verdict = verdict;
        Move chosen = 1;
        const Printed out = choose(b, limits, chosen);
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(out.mated, verdict);
    }
}

}  // namespace
