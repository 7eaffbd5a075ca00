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
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/parser.h"
#include "search/search_support.h"
#include "search/searcher.h"
#include "search/searcher_fixture.h"

namespace {

using namespace pel;
using searchtest::BoardState;
using searchtest::fen;
using searchtest::sameState;
using searchtest::SearchEvent;
using Kind = SearchEvent::Kind;

// Mated: Black to move, the rook on a8 checks along the back rank, every flight square is covered.
const char* const kBlackMated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
// Stalemated: Black to move, not in check, every king step is covered by the queen on b6.
const char* const kBlackStalemated = "k7/8/1Q6/8/8/8/8/K7 b - - 0 1";
// White to move mates in one with Ra1-a8.
const char* const kMateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
// White in check from the queen on h1, a queen down: Ka2 and Kb2 are legal; Kb1, h3 and h4 are not.
const char* const kLostInCheck = "k7/8/8/8/8/8/7P/K6q w - - 0 1";

// Passing 0 to rfind lets a match begin at index 0 and nowhere else, so the rest of the string is
// not searched. An empty prefix matches every string.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Fixture for the tests below. The base class supplies the searcher and the output that records
// its reports; this class adds its own attack tables and a coordinate parser, so that move lists,
// legality and variation texts are worked out outside the searcher.
class SearchTest : public searchtest::SearcherTest {
protected:
    // The base SetUp has to run, because it creates `searcher`; without it the helpers below would
    // call through a null pointer.
    void SetUp() override {
        SearcherTest::SetUp();
        tables = std::make_unique<AttackTables>();
    }

    Move parse(const char* text, const Board& b) { return can.parse(text, b); }

    // The list holds generated moves, including those that leave the own king attacked, so the
    // search has to sort these out itself. Every entry starts at `initial`, which lets a test see
    // which scores the search has written.
    ScoredMoveList rootList(const Board& b, std::int32_t initial = 0) {
        MoveList moves;
        generateMoves(*tables, b, moves);
        ScoredMoveList list;
        for (Move m : moves) list.push_back(ScoredMove{m, initial});
        return list;
    }

    // Legality in two steps: the move must be generated for this position, and after it the
    // mover's king must not be attacked. The board is changed on the way and restored before the
    // return, hence the non-const reference.
    bool legal(Board& b, Move m) {
        MoveList moves;
        generateMoves(*tables, b, moves);
        // A word that is not in the list, such as the 0 returned for "no move", leaves here and is
        // never played on the board.
        if (std::find(moves.begin(), moves.end(), m) == moves.end()) return false;
        b.doMove(m);
        // doMove has passed the turn, so sideToMove() is now the opponent and ~sideToMove() the
        // side that moved. A non-empty intersection means the move left its own king attacked.
        const U64 hit = attackedSquares(*tables, b, b.sideToMove()) & kingBoard(b, ~b.sideToMove());
        b.undoMove(m);
        return hit == 0;
    }

    // A root pass, a chooseMove or a chooseMoveFixedDepth, with its output alone in `output`.
    void search(Board& b, ScoredMoveList& list, int depth) {
        // Earlier reports are dropped, so indexes such as output.events[0] count from the start of
        // this call. The two helpers below do the same.
        output.events.clear();
        searcher->search(b, list, depth);
    }
    Move choose(Board& b, float seconds) {
        output.events.clear();
        return searcher->chooseMove(b, seconds);
    }
    Move chooseFixedDepth(Board& b) {
        output.events.clear();
        return searcher->chooseMoveFixedDepth(b);
    }

    // Replays a principal-variation text from the root: every token must be the coordinate text of
    // exactly one generated move of the position reached so far. Returns the moves.
    ::testing::AssertionResult replayPV(const Board& root, const std::string& text, std::vector<Move>& moves) {
        // An empty text counts as a valid variation without moves; a caller that needs at least
        // one move must check `moves` itself.
        if (text.empty()) return ::testing::AssertionSuccess();
        if (text.back() != ' ') return ::testing::AssertionFailure() << "no trailing space: '" << text << "'";
        // The stream extraction below skips any run of blanks, so a doubled space would go
        // unnoticed without this test.
        if (text.find("  ") != std::string::npos)
            return ::testing::AssertionFailure() << "double space: '" << text << "'";
        Board b = root;
        std::istringstream in(text);
        for (std::string token; in >> token;) {
            // The list is built anew for each token, since both the moves and their texts belong
            // to the position reached so far.
            MoveList gen;
            generateMoves(*tables, b, gen);
            std::vector<Move> hits;
            for (Move m : gen)
                if (can.format(m, b) == token) hits.push_back(m);
            // No hit means the token cannot be played here; two or more mean the text does not
            // tell the moves apart.
            if (hits.size() != 1)
                return ::testing::AssertionFailure()
                       << "token '" << token << "' of '" << text << "' matches " << hits.size() << " moves";
            // Moves are appended and `moves` is not cleared, so callers pass an empty vector.
            // Playing the move on the copy prepares the position for the next token; the copy is
            // discarded, so nothing is undone.
            moves.push_back(hits[0]);
            b.doMove(hits[0]);
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<AttackTables> tables;
    CANMoveParser can;
};

// The mate shows up only when Black's replies are searched too. Depth 1 ends before them and must
// stay below 199000; at depth 2 every reply to Ra8 loses the king, which gives 200000.
TEST_F(SearchTest, MateInOneScoresKingLossAtDepthTwoButNotAtDepthOne) {
    Board b = fen(kMateInOne);
    const Move mate = parse("a1a8", b);

    ScoredMoveList shallow = rootList(b);
    search(b, shallow, 1);
    for (const ScoredMove& e : shallow) EXPECT_LT(e.score, 199000) << searchtest::describe(e.move);

    ScoredMoveList list = rootList(b);
    search(b, list, 2);
    const auto think = output.thinking();
    ASSERT_FALSE(think.empty());
    EXPECT_EQ(2, think.back().depth);
    EXPECT_EQ(200000, think.back().score);
    EXPECT_TRUE(startsWith(think.back().text, "a1-a8 ")) << think.back().text;
    for (const ScoredMove& e : list) {
        // The reported score is 200000 and the list entry 200001, so the chosen move stands
        // strictly above any other entry that also reaches 200000.
        if (e.move == mate) EXPECT_EQ(200001, e.score);  // the best entry carries +1
        else EXPECT_LE(e.score, 200000) << searchtest::describe(e.move);
    }
    EXPECT_EQ(mate, searcher->pvMove(0));
}

// A side without a legal move gets the same score whether or not it is in check, so stalemate is
// not treated as a draw. The score is also the same at depths 1, 2 and 3: it does not depend on
// how much depth is left.
TEST_F(SearchTest, MatedAndStalematedSidesBothScoreKingLoss) {
    for (const char* position : {kBlackMated, kBlackStalemated}) {
        for (int depth = 1; depth <= 3; ++depth) {
            Board b = fen(position);
            const BoardState before(b);
            output.events.clear();
            // The score is seen from the side to move, here the side without a move, hence the
            // negative sign in the expectation. A direct alphaBeta call with the full window
            // reports nothing to the output.
            const std::int32_t score = searcher->alphaBeta(b, depth, -INFINITY_SCORE, INFINITY_SCORE);
            EXPECT_EQ(-KING_LOSS_SCORE, score) << position << " depth " << depth;
            EXPECT_TRUE(output.events.empty());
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
            // The extra 1 marks the best entry of the pass, so the stalemating queen move is also
            // the one preferred.
            EXPECT_EQ(KING_LOSS_SCORE + 1, e.score);
        }
    }
}

// Two starting values are needed: with 0 alone, an untouched entry could not be told from one that
// was reset to 0.
TEST_F(SearchTest, IllegalRootMovesKeepTheirScoreAndOnlyTheBestGetsPlusOne) {
    for (std::int32_t initial : {0, 777}) {
        Board b = fen(kLostInCheck);
        ScoredMoveList list = rootList(b, initial);
        ASSERT_EQ(5u, list.size());
        const Move ka2 = parse("a1a2", b), kb2 = parse("a1b2", b);
        search(b, list, 2);
        const auto think = output.thinking();
        ASSERT_FALSE(think.empty());
        const std::int32_t best = think.back().score;
        int raised = 0;
        for (const ScoredMove& e : list) {
            if (e.move != ka2 && e.move != kb2) {
                EXPECT_EQ(initial, e.score) << searchtest::describe(e.move);
                continue;
            }
            // A legal entry that the search failed to overwrite would fail here: `best` is below
            // -500, while the starting values are 0 and 777.
            EXPECT_LE(e.score, best + 1);
            // Illegal entries have left the loop by now, so `raised` counts legal moves alone and
            // must end at 1.
            if (e.score == best + 1) ++raised;
        }
        EXPECT_EQ(1, raised) << "initial " << initial;
        EXPECT_LT(best, -500);  // a queen down
    }
}

// The list is not empty, but each of its moves loses the king. The pass must reject them all
// without counting a node, leave their scores at 5 and still print its count and summary lines.
TEST_F(SearchTest, NoLegalMoveGivesAnEmptyPassAndTheVerdicts) {
    for (const char* position : {kBlackMated, kBlackStalemated}) {
        SCOPED_TRACE(position);
        Board b = fen(position);
        const BoardState before(b);

        ScoredMoveList list = rootList(b, 5);
        ASSERT_FALSE(list.empty());
        search(b, list, 3);
        EXPECT_EQ(0, searcher->nodes);
        ASSERT_EQ((std::vector<Kind>{Kind::Analysed, Kind::Summary}), output.kinds());
        EXPECT_EQ(0u, output.events[0].nodes);
        // With no nodes the speed is 0, unlike a pass that counted nodes in zero measured time,
        // which reports the largest int.
        EXPECT_EQ(0, output.events[1].speed);
        for (const ScoredMove& e : list) EXPECT_EQ(5, e.score);
        EXPECT_EQ(0, searcher->pvMoveCount());

        // One pass only, however much time is allotted.
        EXPECT_EQ(0u, choose(b, 30.0f));
        // Both choosing calls return 0 here but end with different verdicts: Mated from
        // chooseMove, even for the stalemate, and Resign from chooseMoveFixedDepth.
        ASSERT_EQ((std::vector<Kind>{Kind::Analysed, Kind::Summary, Kind::Mated}), output.kinds());
        EXPECT_EQ(0u, output.events[0].nodes);

        EXPECT_EQ(0u, chooseFixedDepth(b));
        ASSERT_EQ((std::vector<Kind>{Kind::Analysed, Kind::Summary, Kind::Resign}), output.kinds());
        EXPECT_EQ(0u, output.events[0].nodes);
        EXPECT_TRUE(sameState(before, BoardState(b)));
    }
}

TEST_F(SearchTest, ZeroSecondsRunsDepthsOneToThreeAndEveryPassEndsWithItsSummary) {
    Board b;
    const Move chosen = choose(b, 0.0f);
    EXPECT_TRUE(legal(b, chosen));

    // Thinking lines of the pass's depth, then its count and its summary, and nothing else.
    int expectedDepth = 1;
    std::uint64_t lastPassNodes = 0;
    const std::vector<SearchEvent>& out = output.events;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A count line closes a pass. Its summary must follow directly, and the extra ++i steps
        // over that summary, so the loop body sees nothing but thinking and count lines.
        if (out[i].kind == Kind::Analysed) {
            lastPassNodes = out[i].nodes;
            ASSERT_LT(i + 1, out.size());
            EXPECT_EQ(Kind::Summary, out[i + 1].kind) << i + 1;
            ++expectedDepth;
            ++i;
            continue;
        }
        ASSERT_EQ(Kind::Thinking, out[i].kind) << i;
        EXPECT_EQ(expectedDepth, out[i].depth) << i;
    }
    // The counter starts at 1 and grows once per finished pass: 1 + 3 passes = 4.
    EXPECT_EQ(4, expectedDepth);
    EXPECT_EQ(lastPassNodes, searcher->nodes);
    // The chosen move is the first move of the last thinking line.
    const auto think = output.thinking();
    ASSERT_FALSE(think.empty());
    // Variation texts put a space after each move, so the part before the first space is the root
    // move.
    EXPECT_EQ(think.back().text.substr(0, think.back().text.find(' ')), can.format(chosen, b));
}

TEST_F(SearchTest, ASingleLegalMoveStillRunsThreePasses) {
    // The queen on b2 checks the king on a1 and covers a2 and b1: only Kxb2 is legal.
    Board b = fen("k7/8/8/8/8/8/1q6/K7 w - - 0 1");
    EXPECT_EQ(parse("a1b2", b), choose(b, 0.0f));
    EXPECT_EQ(3u, output.passes().size());
}

// With `post` off the thinking lines are missing, but the count and summary lines still arrive, so
// the passes can be counted.
TEST_F(SearchTest, APositiveBudgetDeepensPastDepthThree) {
    Board b;
    searcher->post = false;
    const std::clock_t start = std::clock();
    choose(b, 0.4f);
    const double used = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_GE(output.passes().size(), 4u);
    // No new pass starts after an eighth of the budget: what it spends is a finished pass at most.
    EXPECT_GE(used, 0.05);
}

TEST_F(SearchTest, ChosenMovesAreLegalEvenWhenIllegalEntriesOutscoreThem) {
    Board b = fen(kLostInCheck);
    Move chosen = choose(b, 0.0f);
    // Either king move is accepted; the test fixes that the choice is legal, not which of the two
    // is better.
    EXPECT_TRUE(chosen == parse("a1a2", b) || chosen == parse("a1b2", b)) << searchtest::describe(chosen);

    // The fixed-depth choice tests only the first entry: an illegal 0 ranks above the lost -2 or less.
    EXPECT_EQ(0u, chooseFixedDepth(b));
    ASSERT_FALSE(output.events.empty());
    EXPECT_EQ(Kind::Resign, output.events.back().kind);
    EXPECT_EQ(1u, output.of(Kind::Resign).size());

    // Across varied positions chooseMove returns a legal move.
    for (const char* position : searchtest::samplePositions()) {
        Board p = fen(position);
        chosen = choose(p, 0.0f);
        EXPECT_TRUE(legal(p, chosen)) << position << " " << searchtest::describe(chosen);
    }
}

TEST_F(SearchTest, EveryCallLeavesTheBoardAsItWas) {
    ZivEvaluator eval;
    std::vector<Board> positions;
    for (const char* position : searchtest::samplePositions()) positions.push_back(fen(position));
    // An en passant capture is available: the en passant origin is not 0.
    Board ep;
    // White's pawn reaches e5 before Black plays d7-d5 beside it, so exd6 is possible. Each text
    // is parsed in the position just before its move is played.
    for (const char* m : {"e2e4", "a7a6", "e4e5", "d7d5"}) ep.doMove(can.parse(m, ep));
    positions.push_back(ep);
    positions.push_back(fen(kBlackMated));

    for (Board& b : positions) {
        const BoardState before(b);
        // The evaluation is compared as well as the snapshot, by an evaluator separate from the
        // searcher's own.
        const std::int32_t score = eval.evaluate(b);
        ScoredMoveList list = rootList(b);
        // The calls run one after another on the same board, and the check after them covers them
        // all.
        searcher->search(b, list, 3);
        searcher->alphaBeta(b, 2, -INFINITY_SCORE, INFINITY_SCORE);
        searcher->quiesce(b, -1, -INFINITY_SCORE, INFINITY_SCORE);
        searcher->chooseMove(b, 0.0f);
        EXPECT_TRUE(sameState(before, BoardState(b)));
        EXPECT_EQ(score, eval.evaluate(b));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        Board& b = positions[i];
        const BoardState before(b);
        searcher->chooseMoveFixedDepth(b);
        EXPECT_TRUE(sameState(before, BoardState(b)));
        // The sample positions were added first, so index i names the same position in both lists.
        // Comparing with a freshly set up board shows that nothing has drifted over all the calls
        // made on this one.
        EXPECT_EQ(eval.evaluate(fen(searchtest::samplePositions()[i])), eval.evaluate(b));
    }
}

TEST_F(SearchTest, PostOffPrintsOnlyTheCountAndSummaryLines) {
    searcher->post = false;
    Board b;
    choose(b, 0.0f);
    EXPECT_EQ((std::vector<Kind>{Kind::Analysed, Kind::Summary, Kind::Analysed, Kind::Summary, Kind::Analysed,
                                 Kind::Summary}),
              output.kinds());
}

// The expected counts are twice the legal moves: 2 x 20 = 40 and 2 x (5 + 10) = 30. The second
// position grants no castling right; O-O-O would be a sixteenth move and raise the count to 32.
TEST_F(SearchTest, DepthOneCountsTwoNodesPerLegalMoveWithoutReplyCaptures) {
    struct Case {
        const char* fen;
        int nodes;
    };
    // 20 opening moves; K+R against K: 5 king steps and 10 rook moves, no black capture after any.
    for (const Case& c : {Case{searchtest::samplePositions()[0], 40}, Case{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 30}}) {
        Board b = fen(c.fen);
        ScoredMoveList list = rootList(b);
        search(b, list, 1);
        // Both cases use one searcher, so the second result of 30, not 70, also shows that the
        // count restarts with each pass.
        EXPECT_EQ(c.nodes, searcher->nodes) << c.fen;
        const auto counts = output.of(Kind::Analysed);
        ASSERT_EQ(1u, counts.size()) << c.fen;
        EXPECT_EQ(static_cast<std::uint64_t>(c.nodes), counts[0].nodes) << c.fen;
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
        chooseFixedDepth(b);
        const auto think = output.thinking();
        ASSERT_FALSE(think.empty());
        // All lines come from a single fixed-depth pass, so their node counts may stay equal or
        // grow but never fall.
        std::uint64_t previousNodes = 0;
        for (const SearchEvent& t : think) {
            EXPECT_EQ(FIXED_DEPTH, t.depth);
            EXPECT_GE(t.nodes, previousNodes);
            previousNodes = t.nodes;
            EXPECT_LT(t.text.size(), 512u);
            std::vector<Move> moves;
            EXPECT_TRUE(replayPV(b, t.text, moves));
            // replayPV accepts an empty text, so the presence of a root move is checked
            // separately.
            EXPECT_GE(moves.size(), 1u);
        }
        std::vector<Move> last;
        ASSERT_TRUE(replayPV(b, think.back().text, last));
        // The sizes must agree before the loop compares move by move, since it indexes `last` up
        // to the searcher's own count.
        ASSERT_EQ(static_cast<int>(last.size()), searcher->pvMoveCount());
        for (int i = 0; i < searcher->pvMoveCount(); ++i) EXPECT_EQ(last[i], searcher->pvMove(i)) << i;
        EXPECT_EQ(think.back().text, searcher->principalVariationText());
        // The last thinking line may be printed before the pass has finished, so the final count
        // can be higher.
        EXPECT_LE(think.back().nodes, searcher->nodes);
    }
}

// A castling text matches a move only in the position where it is played, so replaying each line
// shows that every move was written on the right board and not on the root board.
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
        search(b, list, c.depth);
        const auto think = output.thinking();
        ASSERT_FALSE(think.empty());
        for (const SearchEvent& t : think) {
            std::vector<Move> moves;
            EXPECT_TRUE(replayPV(b, t.text, moves));
        }
        std::vector<Move> last;
        ASSERT_TRUE(replayPV(b, think.back().text, last));
        // Guards the index into `last` below and the reading of the tokens.
        ASSERT_GT(last.size(), c.castlingPly) << think.back().text;
        std::istringstream in(think.back().text);
        std::string token;
        // Reads castlingPly + 1 tokens and keeps the last: for ply 1 the first read gives White's
        // king move, the second Black's castling.
        for (std::size_t i = 0; i <= c.castlingPly; ++i) in >> token;
        EXPECT_EQ("O-O", token) << think.back().text;
        const Move castle = last[c.castlingPly];
        EXPECT_TRUE(movePiece(castle) == W_KING || movePiece(castle) == B_KING);
        // A castling king moves two files along its rank, as from e1 to g1, so the square numbers
        // differ by 2.
        EXPECT_EQ(2, std::abs(moveFrom(castle) - moveTo(castle)));
    }
}

TEST_F(SearchTest, SummarySpeedIsNodesOverSeconds) {
    Board b = fen(searchtest::samplePositions()[1]);
    choose(b, 0.0f);
    const std::vector<SearchEvent>& out = output.events;
    int checked = 0;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i].kind != Kind::Analysed) continue;
        const SearchEvent& summary = out[i + 1];
        ASSERT_EQ(Kind::Summary, summary.kind);
        // The expectations below hold for passes that counted nodes; an empty pass reports speed 0
        // instead.
        ASSERT_GT(out[i].nodes, 0u);
        EXPECT_GE(summary.seconds, 0.0);
        if (summary.seconds == 0) {
            EXPECT_EQ(2147483647, summary.speed);
        } else {
            const double quotient = static_cast<double>(out[i].nodes) / summary.seconds;
            // The quotient is capped before the cast, because converting a double beyond the int
            // range is undefined. The cast drops the fraction: 1000 nodes in 0.3 s give 3333.
            EXPECT_EQ(static_cast<int>(std::min(quotient, 2147483647.0)), summary.speed) << summary.seconds;
        }
        ++checked;
    }
    // A budget of zero seconds runs three passes, so three pairs must have been compared; this
    // also rules out a loop that checked nothing.
    EXPECT_EQ(3, checked);
}

}  // namespace
