// The searcher against a plain model of the same search that makes and unmakes every move it
// visits: every root score, the node count and the principal variation must agree.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eval/evaluator.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/parser.h"
#include "search/search_support.h"
#include "search/searcher.h"
#include "search/searcher_fixture.h"

namespace {

using namespace pel;
using searchtest::fen;

using Line = std::vector<Move>;

// Negamax: a score is from the view of the side to move, so each level negates its child's score
// and swaps the window. A king may be captured, because the moves below the root are not tested
// for legality. The tables and evaluator are only referenced and must outlive the model.
struct PlainSearch {
    const AttackTables& tables;
    ZivEvaluator& eval;
    bool quiescence;
    std::int32_t nodes = 0;

    // The evaluation counts in White's favour, so it is negated when Black is to move: +30 becomes
    // -30.
    std::int32_t stat(const Board& b) {
        const std::int32_t e = eval.evaluate(b);
        return b.whiteToMove() ? e : -e;
    }
    // Sets the score only when it returns true; with both kings on the board the caller's variable
    // stays unset.
    bool kingGone(const Board& b, std::int32_t& score) {
        if (!b.whiteKing()) score = b.whiteToMove() ? -KING_LOSS_SCORE : KING_LOSS_SCORE;
        else if (!b.blackKing()) score = b.whiteToMove() ? KING_LOSS_SCORE : -KING_LOSS_SCORE;
        else return false;
        return true;
    }
    // Fail-soft: returns the best score found even outside the window. An empty list returns the
    // starting best, which is -INFINITY_SCORE for the full search and the stand score for
    // captures.
    std::int32_t loop(Board& b, const MoveList& list, std::int32_t best, std::int32_t alpha, std::int32_t beta,
                      Line& line, bool capturesOnly, int depth) {
        for (Move m : list) {
            // The capture search starts with best at the stand score, so this raises alpha to it
            // before the first capture.
            alpha = std::max(alpha, best);
            b.doMove(m);
            Line child;
            // With alpha 20 and beta 50 the child searches -50 to -20; its -35 comes back as 35.
            const std::int32_t score = capturesOnly ? -quiesce(b, depth - 1, -beta, -alpha, child)
                                                    : -alphaBeta(b, depth - 1, -beta, -alpha, child);
            b.undoMove(m);
            // Strictly greater, so the first of equal moves keeps the line. If no capture beats
            // the stand score, the line stays empty.
            if (score > best) {
                best = score;
                line.assign(1, m);
                line.insert(line.end(), child.begin(), child.end());
            }
            // Tested after the line is stored, so a move that causes a cutoff still heads it.
            if (best >= beta) break;
        }
        return best;
    }
    std::int32_t alphaBeta(Board& b, int depth, std::int32_t alpha, std::int32_t beta, Line& line) {
        // Counted before any early return, so nodes with a captured king count too.
        ++nodes;
        line.clear();
        std::int32_t gone;
        if (kingGone(b, gone)) return gone;
        // With the capture search on, a horizon position counts twice, here and again in quiesce,
        // which starts at depth -1 and goes on downwards.
        if (depth <= 0) return quiescence ? quiesce(b, depth - 1, alpha, beta, line) : stat(b);
        // Beta is the caller's negated bound, so the caller already has more than 999999. The node
        // has been counted but generates no moves, and the caller sees INFINITY_SCORE.
        if (beta < -999999) return -INFINITY_SCORE;
        MoveList list;
        generateMoves(tables, b, list);
        return loop(b, list, -INFINITY_SCORE, alpha, beta, line, false, depth);
    }
    std::int32_t quiesce(Board& b, int depth, std::int32_t alpha, std::int32_t beta, Line& line) {
        ++nodes;
        line.clear();
        std::int32_t gone;
        if (kingGone(b, gone)) return gone;
        if (depth < QUIESCENCE_LIMIT) return stat(b);
        const std::int32_t stand = stat(b);
        // The side to move may decline every capture, so a stand score that reaches beta ends the
        // node.
        if (stand >= beta) return stand;
        MoveList list;
        generateCaptures(tables, b, list);
        return loop(b, list, stand, alpha, beta, line, true, depth);
    }
    // One root pass as the searcher makes it; the scores of the legal entries, the best one's + 1,
    // and per new best root move the thinking line's score, node count and variation.
    void root(Board& b, ScoredMoveList& list, int depth, Line& pv, std::vector<std::string>& thinking) {
        nodes = 0;
        std::int32_t best = -INFINITY_SCORE;
        ScoredMove* bestEntry = nullptr;
        for (ScoredMove& e : list) {
            b.doMove(e.move);
            // Root moves are only pseudo-legal. An illegal one is taken back, adds no nodes and
            // keeps its old score.
            if (!legalAfterMove(tables, b)) {
                b.undoMove(e.move);
                continue;
            }
            Line child;
            // Only the best score so far narrows the window, so a later move that fails to beat it
            // may get just an upper bound.
            e.score = -alphaBeta(b, depth - 1, -INFINITY_SCORE, -best, child);
            b.undoMove(e.move);
            if (e.score > best) {
                best = e.score;
                bestEntry = &e;
                pv.assign(1, e.move);
                pv.insert(pv.end(), child.begin(), child.end());
                // The count includes the whole subtree of this move and of the root moves before
                // it.
                std::string text = std::to_string(best) + " " + std::to_string(nodes) + " ";
                for (Move m : pv) text += formatPureCoordinates(m) + " ";
                thinking.push_back(text);
            }
        }
        // Added after the loop, so the thinking lines show the plain score: 35, 35, 20 becomes 36,
        // 35, 20. Without a legal move there is no entry to raise.
        if (bestEntry) bestEntry->score += 1;
    }
};

class PlainModelTest : public searchtest::SearcherTest {
protected:
    void SetUp() override {
        SearcherTest::SetUp();
        // The model writes its moves in pure coordinates, and the thinking lines are compared as
        // strings.
        searcher->pureCoordinates = true;
    }

    // Score, node count and variation of each thinking line of the last search.
    std::vector<std::string> reportedThinking() const {
        // The centiseconds are left out, since they vary from run to run.
        std::vector<std::string> got;
        for (const searchtest::SearchEvent& t : output.thinking())
            got.push_back(std::to_string(t.score) + " " + std::to_string(t.nodes) + " " + t.text);
        return got;
    }

    ScoredMoveList rootList(const Board& b) {
        MoveList moves;
        generateMoves(tables, b, moves);
        ScoredMoveList list;
        for (Move m : moves) list.push_back(ScoredMove{m, 0});
        return list;
    }

    void compare(const char* position, int depth, bool quiescence) {
        Board b = fen(position);
        searcher->useQuiescence = quiescence;
        // Both lists start in the same order with zero scores, so entries can be compared by
        // index.
        ScoredMoveList ours = rootList(b), theirs = rootList(b);
        output.events.clear();
        searcher->search(b, ours, depth);
        PlainSearch model{tables, eval, quiescence};
        Line pv;
        std::vector<std::string> thinking;
        model.root(b, theirs, depth, pv, thinking);
        SCOPED_TRACE(::testing::Message()
                     << position << " depth " << depth << (quiescence ? "" : " no capture search"));
        EXPECT_EQ(model.nodes, searcher->nodes);
        ASSERT_EQ(theirs.size(), ours.size());
        for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(theirs[i].score, ours[i].score) << "entry " << i;
        Line got;
        for (int i = 0; i < searcher->pvMoveCount(); ++i) got.push_back(searcher->pvMove(i));
        EXPECT_EQ(pv, got);
        EXPECT_EQ(thinking, reportedThinking());
    }

    AttackTables tables;
    ZivEvaluator eval;
};

// Positions with captures of every kind: promotions with and without capture, en passant set-ups,
// castling, checks that the pseudo-legal search refutes by taking the king, long exchanges.
const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1",
    "2r3k1/1q3ppp/p3p3/1p1nP3/3Q4/P4N2/1P3PPP/2R3K1 b - - 0 1",
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
};

TEST_F(PlainModelTest, RootScoresNodesAndVariationAgree) {
    for (const char* position : kPositions)
        for (int depth = 1; depth <= 3; ++depth) compare(position, depth, true);
}

TEST_F(PlainModelTest, AgreeWithoutTheCaptureSearch) {
    for (const char* position : kPositions)
        for (int depth = 1; depth <= 3; ++depth) compare(position, depth, false);
}

TEST_F(PlainModelTest, AgreeAlongAGame) {
    // Positions reached by play, so that the en passant stack allows en passant in some of them.
    Board b;
    // After f7f5 White can take e5xf6 en passant, and after c2c4 Black can take d4xc3.
    for (const char* text : {"e2e4", "d7d5", "e4e5", "f7f5", "d2d4", "c7c5", "d4c5", "d5d4", "c2c4"}) {
        MoveList moves;
        generateMoves(tables, b, moves);
        Move m = 0;
        for (Move x : moves)
            if (searchtest::describe(x).compare(0, 4, text) == 0) m = x;
        ASSERT_NE(0u, m) << text;
        b.doMove(m);
        // Both modes search the same board, so each search must leave it as it found it.
        for (bool quiescence : {true, false}) {
            searcher->useQuiescence = quiescence;
            ScoredMoveList ours = rootList(b), theirs = rootList(b);
            output.events.clear();
            searcher->search(b, ours, 3);
            PlainSearch model{tables, eval, quiescence};
            Line pv;
            std::vector<std::string> thinking;
            model.root(b, theirs, 3, pv, thinking);
            EXPECT_EQ(model.nodes, searcher->nodes) << text;
            EXPECT_EQ(thinking, reportedThinking()) << text;
            for (std::size_t i = 0; i < ours.size(); ++i)
                EXPECT_EQ(theirs[i].score, ours[i].score) << text << " entry " << i;
        }
    }
}

}  // namespace
