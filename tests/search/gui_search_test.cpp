// The search under -gui: mate distances and stalemate, the legal line it reports and hands
// back, the reports and the pass rule that uses the allotment.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/parser.h"
#include "search/search_support.h"
#include "search/searcher.h"
#include "search/searcher_fixture.h"

namespace {

using namespace pel;
using searchtest::fen;
using searchtest::SearchEvent;

TEST(MateMoves, RootScoresOfKingCaptures) {
    // The king is taken at the node at ply p (the root is ply 1): KING_LOSS_SCORE - p.
    const struct {
        std::int32_t score;
        int mate;
    } cases[] = {
        {KING_LOSS_SCORE - 4, 1},  // our move, a reply, our capture: the node at ply 4 has no king
        {KING_LOSS_SCORE - 6, 2},
        {KING_LOSS_SCORE - 22, 10},
        {-(KING_LOSS_SCORE - 5), -1},  // our move, their mate, our move, their capture
        {-(KING_LOSS_SCORE - 7), -2},
        {0, 0},
        {1500, 0},
        {-1500, 0},
        {KING_LOSS_SCORE - PV_SIZE, 0},  // beyond any ply the search reaches
        {INFINITY_SCORE, 0},
        {-INFINITY_SCORE, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.mate, mateMoves(c.score)) << c.score;
}

TEST(MayStartPass, ClockAndFixedTime) {
    const struct {
        double elapsed, last, previous, seconds;
        bool fixed, start;
    } cases[] = {
        // A clock: the next pass is expected to take the last one's time times their ratio, 2 to 6.
        {0.10, 0.05, 0.01, 1.0, false, true},    // 0.10 + 0.05 * 5 = 0.35
        {0.40, 0.20, 0.04, 1.0, false, false},   // 0.40 + 0.20 * 5 = 1.40
        {0.40, 0.20, 0.19, 1.0, false, true},    // ratio 1.05, taken as 2: 0.80
        {0.40, 0.20, 0.001, 1.0, false, false},  // ratio 200, taken as 6: 1.60
        {0.10, 0.10, 0.0, 1.0, false, true},     // no earlier pass: 6 times, 0.70
        {0.10, 0.20, 0.0, 1.0, false, false},
        // A fixed time per move: no time is saved, so a pass starts while the last one's time is left.
        {0.40, 0.20, 0.04, 1.0, true, true},
        {0.85, 0.20, 0.04, 1.0, true, false},
        {0.0, 0.0, 0.0, 0.0, true, true},  // nothing measured, nothing allotted
        {5.0, 1.0, 0.2, std::numeric_limits<double>::infinity(), false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.start, mayStartPass(c.elapsed, c.last, c.previous, c.seconds, c.fixed))
            << c.elapsed << " " << c.last << " " << c.previous << " " << c.seconds << " " << c.fixed;
}

class GuiSearchTest : public searchtest::SearcherTest {
protected:
    void SetUp() override {
        SearcherTest::SetUp();
        searcher->gui = true;
        searcher->pureCoordinates = true;
        searcher->post = false;
    }
    // The scores of the root moves after one pass of `depth`, by move text.
    std::vector<std::pair<std::string, std::int32_t>> pass(const char* position, int depth) {
        Board b = fen(position);
        MoveList moves;
        generateMoves(AttackTables::instance(), b, moves);
        ScoredMoveList list;
        for (Move m : moves) list.push_back(ScoredMove{m, 0});
        searcher->search(b, list, depth);
        std::vector<std::pair<std::string, std::int32_t>> out;
        for (const ScoredMove& e : list) out.emplace_back(formatPureCoordinates(e.move), e.score);
        return out;
    }
    static std::int32_t scoreOf(const std::vector<std::pair<std::string, std::int32_t>>& scores, const char* move) {
        for (const auto& s : scores)
            if (s.first == move) return s.second;
        ADD_FAILURE() << "no root move " << move;
        return 0;
    }
};

TEST_F(GuiSearchTest, ANearerMateScoresMore) {
    // White mates with Ra8 at once, or more slowly; the specified search scores both 200000.
    const char* position = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
    const auto scores = pass(position, 4);
    const std::int32_t best = scoreOf(scores, "a1a8");
    EXPECT_EQ(1, mateMoves(best - 1)) << best;  // the best entry holds its score + 1
    for (const auto& s : scores) {
        if (s.first != "a1a8") {
            EXPECT_LT(s.second, best) << s.first;
        }
    }
    searcher->gui = false;
    EXPECT_EQ(KING_LOSS_SCORE + 1, scoreOf(pass(position, 4), "a1a8"));
}

TEST_F(GuiSearchTest, AStalemateIsADraw) {
    // Black to move would be stalemated (king h8, queen g6): a waiting king move scores 0 under
    // gui, a king loss in the specified search; the queen moves that let Black breathe win.
    const char* position = "7k/8/6Q1/8/8/8/8/K7 w - - 0 1";
    const auto scores = pass(position, 2);
    EXPECT_EQ(0, scoreOf(scores, "a1b1"));
    EXPECT_GT(scoreOf(scores, "g6g1"), 500);
    searcher->gui = false;
    EXPECT_GE(scoreOf(pass(position, 2), "a1b1"), KING_LOSS_SCORE);  // the best entry holds its score + 1
}

TEST_F(GuiSearchTest, TheChosenLineIsLegalAndStopsAtTheMate) {
    const struct {
        const char* position;
        std::size_t longest;  // moves of the line at most
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1},  // the mate itself; no reply, no king capture
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 2},      // Kb8, Rh8 mate
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 40},
    };
    for (const auto& c : cases) {
        Board b = fen(c.position);
        SearchLimits limits;
        limits.seconds = std::numeric_limits<float>::infinity();
        limits.maxDepth = 5;
        Move chosen = 0;
        searcher->monitor = nullptr;
        chosen = searcher->chooseMove(b, limits);
        const std::vector<Move>& line = searcher->bestLine();
        ASSERT_FALSE(line.empty()) << c.position;
        EXPECT_EQ(chosen, line[0]) << c.position;
        EXPECT_LE(line.size(), c.longest) << c.position;
        Board walk = fen(c.position);
        for (Move m : line) {
            ASSERT_TRUE(isLegalMove(AttackTables::instance(), walk, m))
                << c.position << " " << formatPureCoordinates(m);
            walk.doMove(m);
        }
    }
}

TEST_F(GuiSearchTest, ReportsCountFromTheStartOfTheSearch) {
    searcher->post = true;
    Board b = fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    SearchLimits limits;
    limits.seconds = std::numeric_limits<float>::infinity();
    limits.maxDepth = 5;
    searcher->chooseMove(b, limits);
    EXPECT_TRUE(output.thinking().empty());  // the new best lines are reports
    std::vector<SearchReport> reports;
    std::size_t lines = 0;
    for (const SearchEvent& e : output.of(SearchEvent::Kind::Report)) {
        reports.push_back(e.report);
        lines += e.withLine;
    }
    ASSERT_GE(lines, 5u);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        const SearchReport& a = reports[i - 1];
        const SearchReport& r = reports[i];
        EXPECT_GE(r.nodes, a.nodes) << i;
        EXPECT_GE(r.milliseconds, a.milliseconds) << i;
        EXPECT_GE(r.depth, a.depth) << i;
        EXPECT_GE(r.selDepth, r.depth) << i;
        EXPECT_EQ(0, r.mate) << i;
    }
    // The deepest pass reached further than its depth in the capture search.
    EXPECT_GT(reports.back().selDepth, 5);
}

}  // namespace
