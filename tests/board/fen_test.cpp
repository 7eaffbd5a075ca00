// Board set-up from position text, piece placement, lookup, copy and equality.
#include <cstring>

#include "board/unit_support.h"

using namespace pel;
using namespace unit;

namespace {

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(Fen, StartPosition) {
    Board b;
    EXPECT_EQ(b.occupied[WHITE], range(48, 63));
    EXPECT_EQ(b.occupied[BLACK], range(0, 15));
    EXPECT_EQ(b.pieces[W_PAWN], range(48, 55));
    EXPECT_EQ(b.pieces[B_PAWN], range(8, 15));
    EXPECT_EQ(b.pieces[W_ROOK], bit(56) | bit(63));
    EXPECT_EQ(b.pieces[B_ROOK], bit(0) | bit(7));
    EXPECT_EQ(b.pieces[W_KNIGHT], bits({"b1", "g1"}));
    EXPECT_EQ(b.pieces[B_KNIGHT], bits({"b8", "g8"}));
    EXPECT_EQ(b.pieces[W_BISHOP], bits({"c1", "f1"}));
    EXPECT_EQ(b.pieces[B_BISHOP], bits({"c8", "f8"}));
    EXPECT_EQ(b.pieces[W_QUEEN], bits({"d1"}));
    EXPECT_EQ(b.pieces[B_QUEEN], bits({"d8"}));
    EXPECT_EQ(b.flags, 0x1F0);
    EXPECT_EQ(b.pieceAt(E1), W_KING);
    EXPECT_EQ(b.pieceAt(E8), B_KING);
    EXPECT_EQ(b.pieceAt(E4), EMPTY);
    ASSERT_EQ(b.enPassantStack.size(), 1u);
    EXPECT_EQ(b.enPassantStack.back(), 0);
    EXPECT_TRUE(consistent(b));
    EXPECT_EQ(fen(kStart), b);
}

TEST(Fen, PieceLettersBothColours) {
    Board b = fen("kqrbnp2/8/8/8/8/8/8/KQRBNP2 w - - 0 1");
    const char* files = "abcdef";
    for (int i = 0; i < 6; ++i) {
        const std::string top = std::string(1, files[i]) + "8", bottom = std::string(1, files[i]) + "1";
        EXPECT_EQ(b.pieceAt(sq(top.c_str())), 12 - i) << top;
        EXPECT_EQ(b.pieceAt(sq(bottom.c_str())), 6 - i) << bottom;
    }
    EXPECT_TRUE(consistent(b));
}

struct FlagCase {
    const char* text;
    int flags;
};

class FenFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FenFlags, Flags) {
    const FlagCase& c = GetParam();
    std::string out;
    Board b;
    out = captureStdout([&] { b.setPositionWithString(c.text); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(b.flags, c.flags) << c.text;
    EXPECT_TRUE(consistent(b));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FenFlags,
    ::testing::Values(FlagCase{"8/8/8/8/8/8/8/8 b - - 0 1", 0}, FlagCase{"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", 0x15},
                      FlagCase{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x1E5},
                      FlagCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 0x10},
                      // Letters a..h after the side letter are OR-ed together (b = 2, e = 5); "m" is ignored.
                      FlagCase{"1k1r4/1pp4p/2n5/P6R/2R1p1r1/2P2p2/1PP2B1P/4K3 b - - bm e4", 7},
                      FlagCase{"r3k2r/8/8/8/8/8/8/R3K2R w qkQK h6", 0x1F8},
                      // Castling letters are honoured wherever they stand after the side letter.
                      FlagCase{"r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1 K", 0x80},
                      // The side letter is the first w or b after the board, whatever precedes it.
                      FlagCase{"4k3/8/8/8/8/8/8/4K3 - -w", 0x10},
                      // A board completed early: the b right after the 64th cell is the side letter, the w is ignored.
                      FlagCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRb w KQkq", 0x1E0}));

TEST(Fen, SetUpKeepsEnPassantStack) {
    Board b;
    b.doMove(W(W_PAWN, sq("e2"), sq("e4")));
    const auto before = b.enPassantStack;
    b.setPositionWithString("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(b.enPassantStack, before);
    EXPECT_EQ(b.pieceAt(E4), W_PAWN);
    EXPECT_EQ(b.flags, 0x1E5);
}

TEST(Fen, UnknownCharacterReportedOnceAndSkipped) {
    Board b;
    const std::string out = captureStdout([&] { b.setPositionWithString("k7/8/8/8/8/8/8/7XK w - - 0 1"); });
    EXPECT_EQ(out, "ERROR : Unknown value in setPositionWithString");
    EXPECT_EQ(b, fen("k7/8/8/8/8/8/8/7K w - - 0 1"));
    EXPECT_EQ(b.pieceAt(A8), B_KING);
    EXPECT_EQ(b.pieceAt(H1), W_KING);
    EXPECT_EQ(__builtin_popcountll(b.occupied[WHITE] | b.occupied[BLACK]), 2);
}

TEST(Fen, OneMessagePerUnknownCharacter) {
    Board b;
    const std::string out = captureStdout([&] { b.setPositionWithString("4k3/8/8/8/8/8/8/4K3 w - - 0 1"); });
    EXPECT_EQ(out, "");
    const std::string two = captureStdout([&] { b.setPositionWithString("4k3/8/8/8./8/8/8/4K.3 w - - 0 1"); });
    // Each "." is reported; the one after a full rank leaves the next "/" without effect.
    EXPECT_EQ(two, "ERROR : Unknown value in setPositionWithStringERROR : Unknown value in setPositionWithString");
    EXPECT_EQ(b, fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
}

TEST(Fen, SlashOptionalAndCompletesRank) {
    const Board want = fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(fen("4k38888884K3 w - - 0 1"), want);
    EXPECT_EQ(fen("4k/8/8/8/8/8/8/4K3 w - - 0 1"), want);
    EXPECT_EQ(fen("4k3//8/8/8/8/8/8/4K3 w - - 0 1"), want);
    // A run that overfills a rank carries the counter into the next one, and "/" then skips a rank:
    // the board is full before the last rank field, which is not read as placement.
    EXPECT_EQ(fen("k8/8/8/8/8/8/8/K7 w - - 0 1"), fen("k7/8/8/8/8/8/8/8 w - - 0 1"));
}

TEST(Fen, MoreThanSixtyFourCellsNeverRead) {
    // The extra queens come after the 64th cell, before the side letter: skipped, not placed, not rights.
    EXPECT_EQ(fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRQQ w KQkq - 0 1"), fen(kStart));
    Board b = fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRQQ w KQkq - 0 1");
    EXPECT_EQ(b.pieces[W_QUEEN], bits({"d1"}));
}

TEST(Fen, TextsEndingEarlyNeverReadPastTheEnd) {
    GuardedText guard;
    ASSERT_TRUE(guard.ok());
    const char* texts[] = {"",
                           "r",
                           "rnbq",
                           "rnbqkbnr/pppppppp/8/8",
                           "8/8/8/8/8/8/8/8",
                           "8/8/8/8/8/8/8/7",
                           "4k3/8/8/8/8/8/8/4K3",
                           "4k3/8/8/8/8/8/8/4K3 ",
                           "4k3/8/8/8/8/8/8/4K3 -",
                           "4k3/8/8/8/8/8/8/4K3 w",
                           "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR KQkq",
                           "////////",
                           "8/8/8/8/8/8/8/8X"};
    for (const char* t : texts) {
        Board b;
        captureStdout([&] { b.setPositionWithString(guard.place(t)); });
        EXPECT_TRUE(consistent(b)) << '"' << t << '"';
        EXPECT_EQ(b.enPassantStack.size(), 1u);
    }
    // A complete text that ends right after the side letter.
    Board b;
    b.setPositionWithString(guard.place("4k3/8/8/8/8/8/8/4K3 b"));
    EXPECT_EQ(b.flags, 0);
    EXPECT_EQ(b.pieceAt(sq("e1")), W_KING);
    b.setPositionWithString(guard.place("4k3/8/8/8/8/8/8/4K3 w"));
    EXPECT_EQ(b.flags, WHITE_TO_MOVE);
}

// A right whose rook is not on its corner is dropped at set-up; a right with its rook is kept.
TEST(Fen, CastlingRightsNeedTheirRook) {
    struct Case {
        const char* text;
        int flags;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", WHITE_TO_MOVE},
        {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", WHITE_TO_MOVE | CASTLE_WHITE_KINGSIDE | CASTLE_BLACK_QUEENSIDE},
        {"4k2r/8/8/8/8/8/8/R3K3 b KQkq - 0 1", CASTLE_WHITE_QUEENSIDE | CASTLE_BLACK_KINGSIDE},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0x1F0},
        // A rook of the wrong colour on the corner does not carry the right.
        {"R3k2R/8/8/8/8/8/8/r3K2r w KQkq - 0 1", WHITE_TO_MOVE},
        // Another piece on the corner does not either.
        {"n3k2b/8/8/8/8/8/8/Q3K2N w KQkq - 0 1", WHITE_TO_MOVE},
    };
    for (const Case& c : cases) {
        Board b = fen(c.text);
        EXPECT_EQ(b.flags, c.flags) << c.text;
    }
}

TEST(AddPiece, InvalidCodeReportsAndChangesNothing) {
    for (int code : {13, 14, 15, -1}) {
        Board b = fen("r3k2r/pppq1ppp/8/3pP3/8/8/PPPQ1PPP/R3K2R w KQkq - 0 1");
        const Snapshot before(b);
        const std::string out = captureStdout([&] { b.addPiece(static_cast<Piece>(code), H8); });
        EXPECT_EQ(out, "ERROR : Unknown value in addPiece") << code;
        EXPECT_TRUE(sameState(before, Snapshot(b))) << code;
    }
}

TEST(AddPiece, EmptyCodeDoesNothing) {
    Board b;
    const Snapshot before(b);
    for (Square s : {H8, E4, A1}) {
        const std::string out = captureStdout([&] { b.addPiece(EMPTY, s); });
        EXPECT_EQ(out, "");
    }
    EXPECT_TRUE(sameState(before, Snapshot(b)));
}

TEST(AddPiece, EveryCodePlacesItsPiece) {
    for (int i = W_PAWN; i <= B_KING; ++i) {
        const Piece code = static_cast<Piece>(i);
        for (Square s : {H8, A8, E5, H1, A1}) {
            Board b = fen("8/8/8/8/8/8/8/8 w - - 0 1");
            b.addPiece(code, s);
            EXPECT_EQ(b.pieceAt(s), code);
            EXPECT_EQ(b.occupied[colourOf(code)], bit(s));
            EXPECT_EQ(b.occupied[~colourOf(code)], 0u);
            EXPECT_TRUE(consistent(b)) << code << " on " << s;
            for (Square t = H8; t <= A1; ++t) {
                if (t != s) {
                    ASSERT_EQ(b.pieceAt(t), 0);
                }
            }
        }
    }
}

TEST(BoardEquality, CopyAndMoves) {
    Board a = fen("r3k2r/pppq1ppp/8/3pP3/8/8/PPPQ1PPP/R3K2R w KQkq - 0 1");
    Board c = a;
    EXPECT_EQ(c, a);
    EXPECT_EQ(c.enPassantStack, a.enPassantStack);
    c.doMove(W(W_PAWN, sq("a2"), sq("a3")));
    EXPECT_NE(c, a);
    c.undoMove(W(W_PAWN, sq("a2"), sq("a3")));
    EXPECT_EQ(c, a);
    // The copy has an en passant stack of its own.
    c.doMove(W(W_PAWN, sq("a2"), sq("a4")));
    EXPECT_EQ(a.enPassantStack.size(), 1u);
    EXPECT_EQ(c.enPassantStack.size(), 2u);
}

TEST(BoardEquality, FlagsCountEnPassantStackDoesNot) {
    EXPECT_NE(fen("4k3/8/8/8/8/8/8/4K3 w - e3 0 1"), fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    EXPECT_NE(fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), fen("4k3/8/8/8/8/8/8/4K3 b - - 0 1"));
    EXPECT_NE(fen("r3k3/8/8/8/8/8/8/4K3 w q - 0 1"), fen("r3k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    EXPECT_NE(fen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1"), fen("4k3/8/8/8/8/8/8/3RK3 w - - 0 1"));
    Board a;
    Board b;
    b.doMove(W(W_PAWN, sq("e2"), sq("e4")));
    b.setPositionWithString(kStart);
    EXPECT_NE(a.enPassantStack, b.enPassantStack);
    EXPECT_EQ(a, b);
}

}  // namespace
