// Attack sets, king squares and the legality test.
#include "board/unit_support.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

using namespace pel;
using namespace unit;

namespace {

TEST(AttackedSquares, StartPosition) {
    Board b;
    EXPECT_EQ(attackedSquares(tables(), b, WHITE), range(40, 55) | range(57, 62));
    EXPECT_EQ(attackedSquares(tables(), b, BLACK), range(8, 23) | range(1, 6));
    EXPECT_EQ(__builtin_popcountll(attackedSquares(tables(), b, WHITE)), 22);
}

TEST(AttackedSquares, SmallCases) {
    struct Case {
        const char* text;
        Colour side;
        U64 want;
    } cases[] = {
        {"8/8/8/8/8/8/P7/8 w - - 0 1", WHITE, bits({"b3"})},
        {"8/8/8/8/8/8/7P/8 w - - 0 1", WHITE, bits({"g3"})},
        {"8/p7/8/8/8/8/8/8 b - - 0 1", BLACK, bits({"b6"})},
        {"8/7p/8/8/8/8/8/8 b - - 0 1", BLACK, bits({"g6"})},
        {"8/8/8/8/3P4/8/8/8 w - - 0 1", WHITE, bits({"c5", "e5"})},
        {"8/8/8/8/3p4/8/8/8 b - - 0 1", BLACK, bits({"c3", "e3"})},
        // Pawn attacks its diagonals whether occupied or not, and nothing straight ahead.
        {"8/8/8/2ppp3/3P4/8/8/8 w - - 0 1", WHITE, bits({"c5", "e5"})},
        // A defended own piece is in the set.
        {"8/8/8/8/8/8/1P6/B7 w - - 0 1", WHITE, bits({"b2", "a3", "c3"})},
        {"8/8/8/8/8/8/1p6/B7 w - - 0 1", WHITE, bits({"b2"})},
        {"8/8/8/8/8/8/8/R6r w - - 0 1", WHITE, range(56, 62) | bits({"a2", "a3", "a4", "a5", "a6", "a7", "a8"})},
        {"8/8/8/8/8/8/8/R6r b - - 0 1", BLACK, range(57, 63) | bits({"h2", "h3", "h4", "h5", "h6", "h7", "h8"})},
        // Sides with no pieces attack nothing.
        {"8/8/8/8/8/8/8/8 w - - 0 1", WHITE, 0},
        {"8/8/8/8/8/8/8/8 w - - 0 1", BLACK, 0},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", BLACK, 0},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", WHITE, 0},
    };
    for (const Case& c : cases) {
        Board b = fen(c.text);
        EXPECT_EQ(attackedSquares(tables(), b, c.side), c.want) << c.text << " side " << c.side;
    }
}

// Many positions along random walks against a square-by-square computation.
TEST(AttackedSquares, MatchesPieceByPieceComputation) {
    Lcg rng(99);
    for (const char* text : samplePositions()) {
        Board b = fen(text);
        for (int ply = 0; ply < 80; ++ply) {
            EXPECT_EQ(attackedSquares(tables(), b, WHITE), refAttacked(b, true)) << text << " ply " << ply;
            EXPECT_EQ(attackedSquares(tables(), b, BLACK), refAttacked(b, false)) << text << " ply " << ply;
            MoveList l;
            generateMoves(tables(), b, l);
            if (l.empty()) break;
            const Move m = l[rng.next(static_cast<unsigned>(l.size()))];
            b.doMove(m);
            if (b.whiteKing() == 0 || b.blackKing() == 0) break;
        }
    }
}

// Pawns on their own last rank (only position text makes them): no read outside the tables and
// no square beyond the board edge.
TEST(AttackedSquares, PawnsOnTheirLastRank) {
    for (int file = FILE_A; file <= FILE_H; ++file) {
        const Square top = squareAt(static_cast<File>(file), RANK_8),
                     bottom = squareAt(static_cast<File>(file), RANK_1);
        Board w = fen("8/8/8/8/8/8/8/8 w - - 0 1");
        w.addPiece(W_PAWN, top);
        EXPECT_EQ(attackedSquares(tables(), w, WHITE) & ~range(0, 7), 0u) << name(top);
        Board b = fen("8/8/8/8/8/8/8/8 b - - 0 1");
        b.addPiece(B_PAWN, bottom);
        EXPECT_EQ(attackedSquares(tables(), b, BLACK) & ~range(56, 63), 0u) << name(bottom);
    }
}

TEST(KingBoard, StartAndAfterCapture) {
    Board b;
    EXPECT_EQ(kingBoard(b, WHITE), bit(59));
    EXPECT_EQ(kingBoard(b, BLACK), bit(3));
    Board c = fen("4k3/8/8/8/8/8/P7/r3K3 b - - 0 1");
    const Move takeKing = W(B_ROOK, 63, 59, W_KING, 0, CAP);
    c.doMove(takeKing);
    EXPECT_EQ(kingBoard(c, WHITE), 0u);
    EXPECT_EQ(kingBoard(c, BLACK), bit(3));
    // Right after the capture White has nothing that reaches the black king.
    EXPECT_TRUE(legalAfterMove(tables(), c));
    // White, with no king left, plays on: its move is never "illegal".
    const Move a2a3 = W(W_PAWN, sq("a2"), sq("a3"));
    c.doMove(a2a3);
    EXPECT_TRUE(legalAfterMove(tables(), c));
    c.undoMove(a2a3);
    c.undoMove(takeKing);
    EXPECT_EQ(kingBoard(c, WHITE), bit(59));
}

TEST(LegalAfterMove, PinsChecksAndKingMoves) {
    struct Case {
        const char* text;
        Move m;
        bool legal;
    } cases[] = {
        // The bishop is pinned on the e-file.
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", W(W_BISHOP, sq("e2"), sq("d3")), false},
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", W(W_KING, sq("e1"), sq("d1")), true},
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", W(W_KING, sq("e1"), sq("f2")), true},
        // Walking into a pawn's attack.
        {"4k3/8/8/8/8/4p3/8/4K3 w - - 0 1", W(W_KING, sq("e1"), sq("d2")), false},
        {"4k3/8/8/8/8/4p3/8/4K3 w - - 0 1", W(W_KING, sq("e1"), sq("e2")), true},
        // Black side: the king may not step next to the white king.
        {"8/8/8/8/8/3k4/8/4K3 b - - 0 1", W(B_KING, sq("d3"), sq("d2")), false},
        {"8/8/8/8/8/3k4/8/4K3 b - - 0 1", W(B_KING, sq("d3"), sq("c3")), true},
        // Capturing the checking piece.
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", W(W_KING, sq("e1"), sq("d2"), B_QUEEN, 0, CAP), true},
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", W(W_KING, sq("e1"), sq("e2")), false},
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", W(W_KING, sq("e1"), sq("f1")), true},
    };
    for (const Case& c : cases) {
        Board b = fen(c.text);
        b.doMove(c.m);
        EXPECT_EQ(legalAfterMove(tables(), b), c.legal) << c.text << " " << describe(c.m);
        b.undoMove(c.m);
    }
}

// Legal move counts that every chess program agrees on, through generate, make, test, unmake.
TEST(LegalAfterMove, KnownLegalMoveCounts) {
    struct Case {
        const char* text;
        size_t legal;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 48},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 14},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 44},
        {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 218},
        // Checkmate: no legal move at all.
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 0},
    };
    for (const Case& c : cases) {
        Board b = fen(c.text);
        MoveList l;
        generateMoves(tables(), b, l);
        size_t legal = 0;
        for (Move m : l) {
            b.doMove(m);
            legal += legalAfterMove(tables(), b);
            b.undoMove(m);
        }
        EXPECT_EQ(legal, c.legal) << c.text;
    }
}

}  // namespace
