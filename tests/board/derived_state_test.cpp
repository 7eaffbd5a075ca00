// The Board keeps three derived records beside its bitboards (piece codes per square, king
// squares, the material and square sums); they must always agree with the bitboards.
#include <gtest/gtest.h>

#include <random>

#include "board/board.h"
#include "eval/evaluator.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

namespace pel {
namespace {

void expectConsistent(const Board& b, ZivEvaluator& eval, const char* where) {
    for (Square s = H8; s <= A1; ++s) ASSERT_EQ(b.pieceAtFromBitboards(s), b.pieceAt(s)) << where << " square " << s;
    for (const Colour c : {WHITE, BLACK}) {
        U64 king = b.occupied[c];
        for (const Kind kind : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN}) king ^= b.pieces[pieceOf(c, kind)];
        ASSERT_EQ(king, b.pieces[pieceOf(c, KING)]) << where << (c == WHITE ? " white" : " black");
    }
    ASSERT_EQ(eval.evaluateFromScratch(b), eval.evaluate(b)) << where;
}

// Random games from positions rich in captures, promotions, castling and en passant; every
// make and every unmake is checked, and captures of the king are played too.
TEST(DerivedState, AgreesWithTheBitboardsThroughRandomGames) {
    const char* const starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "4k3/8/8/8/8/8/8/4K2K w - - 0 1",  // two white kings
    };
    AttackTables tables;
    ZivEvaluator eval;
    std::mt19937 rng(20261222);
    int positions = 0;
    for (const char* fen : starts) {
        for (int game = 0; game < 40; ++game) {
            Board b;
            b.setPositionWithString(fen);
            expectConsistent(b, eval, fen);
            std::vector<Move> played;
            for (int ply = 0; ply < 80; ++ply) {
                MoveList list;
                generateMoves(tables, b, list);
                if (list.empty()) break;
                const Move m = list[rng() % list.size()];
                b.doMove(m);
                played.push_back(m);
                expectConsistent(b, eval, "after make");
                ++positions;
                if (!b.whiteKing() || !b.blackKing()) break;
            }
            while (!played.empty()) {
                b.undoMove(played.back());
                played.pop_back();
                expectConsistent(b, eval, "after unmake");
            }
        }
    }
    EXPECT_GT(positions, 10000);
}

// The score after a move told from the move word (used for children that only stand pat) equals
// the score after making it, and is told for exactly the moves of a pawn, knight, bishop, rook or
// queen that neither promote, nor take en passant, nor take a king; and the capture of the last
// king is told from the word as well.
TEST(DerivedState, ScoreAfterAMoveWithoutMakingIt) {
    const char* const starts[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
    };
    AttackTables tables;
    ZivEvaluator eval;
    std::mt19937 rng(20261224);
    int told = 0, notTold = 0, kingTaken = 0;
    for (const char* fen : starts) {
        for (int game = 0; game < 20; ++game) {
            Board b;
            b.setPositionWithString(fen);
            for (int ply = 0; ply < 60 && b.whiteKing() && b.blackKing(); ++ply) {
                MoveList list;
                generateMoves(tables, b, list);
                if (list.empty()) break;
                const std::int32_t now = eval.evaluate(b);
                for (Move m : list) {
                    const Kind kind = kindOf(movePiece(m));
                    const int victim = (m & CAPTURE) ? b.pieceAt(moveTo(m)) : EMPTY;
                    const bool expected = kind <= QUEEN && !(m & (PROMOTION | EN_PASSANT)) && victim != W_KING &&
                                          victim != B_KING;
                    std::int32_t after = 0;
                    const bool ok = eval.evaluateAfter(b, m, b.sideToMove(), now, after);
                    ASSERT_EQ(expected, ok) << fen << " move " << std::hex << m;
                    const bool takesLastKing = b.takesLastKing(m);
                    kingTaken += takesLastKing;
                    b.doMove(m);
                    ASSERT_EQ(!b.whiteKing() || !b.blackKing(), takesLastKing) << fen << " move " << std::hex << m;
                    if (ok) {
                        ASSERT_EQ(eval.evaluate(b), after) << fen << " move " << std::hex << m;
                    }
                    b.undoMove(m);
                    ++(ok ? told : notTold);
                }
                b.doMove(list[rng() % list.size()]);
            }
        }
    }
    EXPECT_GT(told, 1000);
    EXPECT_GT(notTold, 100);
    EXPECT_GT(kingTaken, 10);
}

}  // namespace
}  // namespace pel
