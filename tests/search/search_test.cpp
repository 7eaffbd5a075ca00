// Root passes, iterative deepening, verdicts and the search output of the alpha-beta searcher.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eval/evaluator.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/parser.h"
#include "search/search_support.h"
#include "search/searcher.h"
#include "search/searcher_fixture.h"

namespace {

using namespace pel;
using searchtest::captureStdout;
using searchtest::fen;
using searchtest::sameState;
using searchtest::BoardState;

// Mated: Black to move, the rook on a8 checks along the back rank, every flight square is covered.
const char* const kBlackMated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
// Stalemated: Black to move, not in check, every king step is covered by the queen on b6.
const char* const kBlackStalemated = "k7/8/1Q6/8/8/8/8/K7 b - - 0 1";
// White to move mates in one with Ra1-a8.
const char* const kMateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
// White in check from the queen on h1, a queen down: Ka2 and Kb2 are legal; Kb1, h3 and h4 are not.
const char* const kLostInCheck = "k7/8/8/8/8/8/7P/K6q w - - 0 1";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

int countPrefix(const std::vector<std::string>& ls, const char* prefix) {
    return static_cast<int>(
        std::count_if(ls.begin(), ls.end(), [&](const std::string& l) { return startsWith(l, prefix); }));
}

// A thinking line in xboard form: depth score centiseconds nodes pv-text.
struct Thinking {
    int depth, score, centiseconds, nodes;
    std::string pv;
};

bool parseThinking(const std::string& line, Thinking& t) {
    std::istringstream in(line);
    if (!(in >> t.depth >> t.score >> t.centiseconds >> t.nodes)) return false;
    if (in.get() != ' ') return false;
    std::getline(in, t.pv);
    return true;
}

std::vector<Thinking> thinkingLines(const std::vector<std::string>& ls) {
    std::vector<Thinking> out;
    for (const std::string& l : ls) {
        Thinking t;
        if (!l.empty() && (std::isdigit(static_cast<unsigned char>(l[0])) || l[0] == '-') && parseThinking(l, t))
            out.push_back(t);
    }
    return out;
}

class SearchTest : public searchtest::SearcherTest {
protected:
    void SetUp() override {
        SearcherTest::SetUp();
        tables = std::make_unique<AttackTables>();
    }

    Move parse(const char* text, const Board& b) { return can.parse(text, b); }

    ScoredMoveList rootList(const Board& b, std::int32_t initial = 0) {
        MoveList moves;
        generateMoves(*tables, b, moves);
        ScoredMoveList list;
        for (Move m : moves) list.push_back(ScoredMove{m, initial});
        return list;
    }

    bool legal(Board& b, Move m) {
        MoveList moves;
        generateMoves(*tables, b, moves);
        if (std::find(moves.begin(), moves.end(), m) == moves.end()) return false;
        b.doMove(m);
        const U64 hit = attackedSquares(*tables, b, b.sideToMove()) & kingBoard(b, ~b.sideToMove());
        b.undoMove(m);
        return hit == 0;
    }

    std::string search(Board& b, ScoredMoveList& list, int depth) {
        return captureStdout([&] { searcher->search(b, list, depth); });
    }

    // Replays a principal-variation text from the root: every token must be the coordinate text of
    // exactly one generated move of the position reached so far. Returns the moves.
    ::testing::AssertionResult replayPV(const Board& root, const std::string& text, std::vector<Move>& moves) {
        if (text.empty()) return ::testing::AssertionSuccess();
        if (text.back() != ' ') return ::testing::AssertionFailure() << "no trailing space: '" << text << "'";
        if (text.find("  ") != std::string::npos)
            return ::testing::AssertionFailure() << "double space: '" << text << "'";
        Board b = root;
        std::istringstream in(text);
        for (std::string token; in >> token;) {
            MoveList gen;
            generateMoves(*tables, b, gen);
            std::vector<Move> hits;
            for (Move m : gen)
                if (can.format(m, b) == token) hits.push_back(m);
            if (hits.size() != 1)
                return ::testing::AssertionFailure()
                       << "token '" << token << "' of '" << text << "' matches " << hits.size() << " moves";
            moves.push_back(hits[0]);
            b.doMove(hits[0]);
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<AttackTables> tables;
    CANMoveParser can;
};

TEST_F(SearchTest, MateInOneScoresKingLossAtDepthTwoButNotAtDepthOne) {
    Board b = fen(kMateInOne);
    const Move mate = parse("a1a8", b);

    ScoredMoveList shallow = rootList(b);
    search(b, shallow, 1);
    for (const ScoredMove& e : shallow) EXPECT_LT(e.score, 199000) << searchtest::describe(e.move);

    ScoredMoveList list = rootList(b);
    const auto out = lines(search(b, list, 2));
    const auto think = thinkingLines(out);
    ASSERT_FALSE(think.empty());
    EXPECT_EQ(2, think.back().depth);
    EXPECT_EQ(200000, think.back().score);
    EXPECT_TRUE(startsWith(think.back().pv, "a1-a8 ")) << think.back().pv;
    for (const ScoredMove& e : list) {
        if (e.move == mate) EXPECT_EQ(200001, e.score);  // the best entry carries +1
        else EXPECT_LE(e.score, 200000) << searchtest::describe(e.move);
    }
    EXPECT_EQ(mate, searcher->pvMove(0));
}

TEST_F(SearchTest, MatedAndStalematedSidesBothScoreKingLoss) {
    for (const char* position : {kBlackMated, kBlackStalemated}) {
        for (int depth = 1; depth <= 3; ++depth) {
            Board b = fen(position);
            const BoardState before(b);
            std::int32_t score = 0;
            const std::string out =
                captureStdout([&] { score = searcher->alphaBeta(b, depth, -INFINITY_SCORE, INFINITY_SCORE); });
            EXPECT_EQ(-KING_LOSS_SCORE, score) << position << " depth " << depth;
            EXPECT_EQ("", out);
            EXPECT_TRUE(sameState(before, BoardState(b)));
        }
    }
    // Seen from the side that stalemates: the stalemating move is worth as much as a mate.
    Board b = fen("k7/8/8/1Q6/8/8/8/K7 w - - 0 1");
    ScoredMoveList list = rootList(b);
    search(b, list, 2);
    const Move stalemate = parse("b5b6", b);
    for (const ScoredMove& e : list) {
        if (e.move == stalemate) {
            EXPECT_EQ(KING_LOSS_SCORE + 1, e.score);
        }
    }
}

TEST_F(SearchTest, IllegalRootMovesKeepTheirScoreAndOnlyTheBestGetsPlusOne) {
    for (std::int32_t initial : {0, 777}) {
        Board b = fen(kLostInCheck);
        ScoredMoveList list = rootList(b, initial);
        ASSERT_EQ(5u, list.size());
        const Move ka2 = parse("a1a2", b), kb2 = parse("a1b2", b);
        const auto think = thinkingLines(lines(search(b, list, 2)));
        ASSERT_FALSE(think.empty());
        const std::int32_t best = think.back().score;
        int raised = 0;
        for (const ScoredMove& e : list) {
            if (e.move != ka2 && e.move != kb2) {
                EXPECT_EQ(initial, e.score) << searchtest::describe(e.move);
                continue;
            }
            EXPECT_LE(e.score, best + 1);
            if (e.score == best + 1) ++raised;
        }
        EXPECT_EQ(1, raised) << "initial " << initial;
        EXPECT_LT(best, -500);  // a queen down
    }
}

TEST_F(SearchTest, NoLegalMoveGivesAnEmptyPassAndTheVerdicts) {
    for (const char* position : {kBlackMated, kBlackStalemated}) {
        SCOPED_TRACE(position);
        Board b = fen(position);
        const BoardState before(b);

        ScoredMoveList list = rootList(b, 5);
        ASSERT_FALSE(list.empty());
        auto out = lines(search(b, list, 3));
        EXPECT_EQ(0, searcher->nodes);
        ASSERT_EQ(2u, out.size());
        EXPECT_EQ("Analysed:0", out[0]);
        EXPECT_TRUE(startsWith(out[1], "Search time: ")) << out[1];
        EXPECT_NE(std::string::npos, out[1].find(" Speed: 0 nodes/s.")) << out[1];
        for (const ScoredMove& e : list) EXPECT_EQ(5, e.score);
        EXPECT_EQ(0, searcher->pvMoveCount());

        // One pass only, however much time is allotted.
        Move chosen = 1;
        out = lines(captureStdout([&] { chosen = searcher->chooseMove(b, 30.0f); }));
        EXPECT_EQ(0u, chosen);
        ASSERT_EQ(3u, out.size());
        EXPECT_EQ("Analysed:0", out[0]);
        EXPECT_TRUE(startsWith(out[1], "Search time: ")) << out[1];
        EXPECT_EQ("**pellandor mated**", out[2]);

        chosen = 1;
        out = lines(captureStdout([&] { chosen = searcher->chooseMoveFixedDepth(b); }));
        EXPECT_EQ(0u, chosen);
        ASSERT_EQ(3u, out.size());
        EXPECT_EQ("Analysed:0", out[0]);
        EXPECT_EQ("resign", out[2]);
        EXPECT_TRUE(sameState(before, BoardState(b)));
    }
}

TEST_F(SearchTest, ZeroSecondsRunsDepthsOneToThreeAndEveryPassEndsWithItsSummary) {
    Board b;
    Move chosen = 0;
    const auto out = lines(captureStdout([&] { chosen = searcher->chooseMove(b, 0.0f); }));
    EXPECT_EQ(3, countPrefix(out, "Analysed:"));
    EXPECT_TRUE(legal(b, chosen));

    int expectedDepth = 1;
    int lastPassNodes = -1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (startsWith(out[i], "Analysed:")) {
            lastPassNodes = std::atoi(out[i].c_str() + 9);
            ASSERT_LT(i + 1, out.size());
            EXPECT_TRUE(startsWith(out[i + 1], "Search time: ")) << out[i + 1];
            ++expectedDepth;
            ++i;
            continue;
        }
        Thinking t;
        ASSERT_TRUE(parseThinking(out[i], t)) << out[i];
        EXPECT_EQ(expectedDepth, t.depth) << out[i];
    }
    EXPECT_EQ(4, expectedDepth);
    EXPECT_EQ(lastPassNodes, searcher->nodes);
    // The chosen move is the first move of the last thinking line.
    const auto think = thinkingLines(out);
    ASSERT_FALSE(think.empty());
    EXPECT_EQ(think.back().pv.substr(0, think.back().pv.find(' ')), can.format(chosen, b));
}

TEST_F(SearchTest, ASingleLegalMoveStillRunsThreePasses) {
    // The queen on b2 checks the king on a1 and covers a2 and b1: only Kxb2 is legal.
    Board b = fen("k7/8/8/8/8/8/1q6/K7 w - - 0 1");
    Move chosen = 0;
    const auto out = lines(captureStdout([&] { chosen = searcher->chooseMove(b, 0.0f); }));
    EXPECT_EQ(3, countPrefix(out, "Analysed:"));
    EXPECT_EQ(parse("a1b2", b), chosen);
}

TEST_F(SearchTest, APositiveBudgetDeepensPastDepthThree) {
    Board b;
    searcher->post = false;
    const std::clock_t start = std::clock();
    const auto out = lines(captureStdout([&] { searcher->chooseMove(b, 0.4f); }));
    const double used = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_GE(countPrefix(out, "Analysed:"), 4);
    // No new pass starts after an eighth of the budget: what it spends is a finished pass at most.
    EXPECT_GE(used, 0.05);
}

TEST_F(SearchTest, ChosenMovesAreLegalEvenWhenIllegalEntriesOutscoreThem) {
    Board b = fen(kLostInCheck);
    Move chosen = 0;
    captureStdout([&] { chosen = searcher->chooseMove(b, 0.0f); });
    EXPECT_TRUE(chosen == parse("a1a2", b) || chosen == parse("a1b2", b)) << searchtest::describe(chosen);

    // The fixed-depth choice tests only the first entry: an illegal 0 ranks above the lost -2 or less.
    chosen = 1;
    const auto out = lines(captureStdout([&] { chosen = searcher->chooseMoveFixedDepth(b); }));
    EXPECT_EQ(0u, chosen);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ("resign", out.back());

    // Across varied positions chooseMove returns a legal move.
    for (const char* position : searchtest::samplePositions()) {
        Board p = fen(position);
        captureStdout([&] { chosen = searcher->chooseMove(p, 0.0f); });
        EXPECT_TRUE(legal(p, chosen)) << position << " " << searchtest::describe(chosen);
    }
}

TEST_F(SearchTest, EveryCallLeavesTheBoardAsItWas) {
    ZivEvaluator eval;
    std::vector<Board> positions;
    for (const char* position : searchtest::samplePositions()) positions.push_back(fen(position));
    // An en passant capture is available: the en passant origin is not 0.
    Board ep;
    for (const char* m : {"e2e4", "a7a6", "e4e5", "d7d5"}) ep.doMove(can.parse(m, ep));
    positions.push_back(ep);
    positions.push_back(fen(kBlackMated));

    for (Board& b : positions) {
        const BoardState before(b);
        const std::int32_t score = eval.evaluate(b);
        captureStdout([&] {
            ScoredMoveList list = rootList(b);
            searcher->search(b, list, 3);
            searcher->alphaBeta(b, 2, -INFINITY_SCORE, INFINITY_SCORE);
            searcher->quiesce(b, -1, -INFINITY_SCORE, INFINITY_SCORE);
            searcher->chooseMove(b, 0.0f);
        });
        EXPECT_TRUE(sameState(before, BoardState(b)));
        EXPECT_EQ(score, eval.evaluate(b));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        Board& b = positions[i];
        const BoardState before(b);
        captureStdout([&] { searcher->chooseMoveFixedDepth(b); });
        EXPECT_TRUE(sameState(before, BoardState(b)));
        EXPECT_EQ(eval.evaluate(fen(searchtest::samplePositions()[i])), eval.evaluate(b));
    }
}

TEST_F(SearchTest, PostOffPrintsOnlyTheCountAndSummaryLines) {
    searcher->post = false;
    Board b;
    const auto out = lines(captureStdout([&] { searcher->chooseMove(b, 0.0f); }));
    ASSERT_EQ(6u, out.size());
    for (std::size_t i = 0; i < out.size(); i += 2) {
        EXPECT_TRUE(startsWith(out[i], "Analysed:")) << out[i];
        EXPECT_TRUE(startsWith(out[i + 1], "Search time: ")) << out[i + 1];
    }
}

TEST_F(SearchTest, DepthOneCountsTwoNodesPerLegalMoveWithoutReplyCaptures) {
    struct Case {
        const char* fen;
        int nodes;
    };
    // 20 opening moves; K+R against K: 5 king steps and 10 rook moves, no black capture after any.
    for (const Case& c : {Case{searchtest::samplePositions()[0], 40}, Case{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 30}}) {
        Board b = fen(c.fen);
        ScoredMoveList list = rootList(b);
        const auto out = lines(search(b, list, 1));
        EXPECT_EQ(c.nodes, searcher->nodes) << c.fen;
        EXPECT_EQ(1, std::count(out.begin(), out.end(), "Analysed:" + std::to_string(c.nodes))) << c.fen;
    }
}

TEST_F(SearchTest, ThinkingLinesCarryTheLineFromTheRootAndTheLastOneIsThePassVariation) {
    const char* const positions[] = {
        "r3k2r/pppq1ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPPQ1PPP/R3K2R w KQkq - 0 1",
        "r4rk1/5p2/1n4pQ/2p5/p5P1/P4N2/1qb1BP1P/R3R1K1 w - - 0 1",
        "4k3/1P4p1/8/3pP3/8/8/1p4P1/4K3 w - - 0 1",
        kMateInOne,
    };
    for (const char* position : positions) {
        SCOPED_TRACE(position);
        Board b = fen(position);
        const auto out = lines(captureStdout([&] { searcher->chooseMoveFixedDepth(b); }));
        const auto think = thinkingLines(out);
        ASSERT_FALSE(think.empty());
        int previousNodes = 0;
        for (const Thinking& t : think) {
            EXPECT_EQ(FIXED_DEPTH, t.depth);
            EXPECT_GE(t.nodes, previousNodes);
            previousNodes = t.nodes;
            EXPECT_LT(t.pv.size(), 512u);
            std::vector<Move> moves;
            EXPECT_TRUE(replayPV(b, t.pv, moves));
            EXPECT_GE(moves.size(), 1u);
        }
        std::vector<Move> last;
        ASSERT_TRUE(replayPV(b, think.back().pv, last));
        ASSERT_EQ(static_cast<int>(last.size()), searcher->pvMoveCount());
        for (int i = 0; i < searcher->pvMoveCount(); ++i) EXPECT_EQ(last[i], searcher->pvMove(i)) << i;
        EXPECT_EQ(think.back().pv, searcher->principalVariationText());
        EXPECT_LE(think.back().nodes, searcher->nodes);
    }
}

TEST_F(SearchTest, CastlingInTheVariationIsWrittenInThePositionWhereItIsPlayed) {
    struct Case {
        const char* fen;
        int depth;
        std::size_t castlingPly;  // index of the castling move in the last thinking line
    };
    // White's king table prefers g1: O-O is the depth-1 choice. Black answers Kf1 by castling.
    for (const Case& c : {Case{"4k3/8/8/8/8/8/8/4K2R w K - 0 1", 1, 0}, Case{"4k2r/8/8/8/8/8/8/4K3 w k - 0 1", 2, 1}}) {
        SCOPED_TRACE(c.fen);
        Board b = fen(c.fen);
        ScoredMoveList list = rootList(b);
        const auto think = thinkingLines(lines(search(b, list, c.depth)));
        ASSERT_FALSE(think.empty());
        for (const Thinking& t : think) {
            std::vector<Move> moves;
            EXPECT_TRUE(replayPV(b, t.pv, moves));
        }
        std::vector<Move> last;
        ASSERT_TRUE(replayPV(b, think.back().pv, last));
        ASSERT_GT(last.size(), c.castlingPly) << think.back().pv;
        std::istringstream in(think.back().pv);
        std::string token;
        for (std::size_t i = 0; i <= c.castlingPly; ++i) in >> token;
        EXPECT_EQ("O-O", token) << think.back().pv;
        const Move castle = last[c.castlingPly];
        EXPECT_TRUE(movePiece(castle) == W_KING || movePiece(castle) == B_KING);
        EXPECT_EQ(2, std::abs(moveFrom(castle) - moveTo(castle)));
    }
}

TEST_F(SearchTest, SummarySpeedIsNodesOverSeconds) {
    Board b = fen(searchtest::samplePositions()[1]);
    const auto out = lines(captureStdout([&] { searcher->chooseMove(b, 0.0f); }));
    int checked = 0;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (!startsWith(out[i], "Analysed:")) continue;
        const double nodes = std::atof(out[i].c_str() + 9);
        double seconds = 0;
        long long speed = 0;
        ASSERT_EQ(2, std::sscanf(out[i + 1].c_str(), "Search time: %lf Speed: %lld nodes/s.", &seconds, &speed))
            << out[i + 1];
        if (seconds == 0) {
            EXPECT_EQ(2147483647LL, speed);
        } else {
            const double expected = nodes / seconds;  // seconds has six significant digits
            EXPECT_NEAR(expected, static_cast<double>(speed), expected * 1e-5 + 1) << out[i + 1];
        }
        ++checked;
    }
    EXPECT_EQ(3, checked);
}

}  // namespace
