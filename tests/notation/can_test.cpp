// Coordinate notation: e2e4 in, e2-e4 out.
#include "board/unit_support.h"
#include "movegen/generate.h"
#include "notation/parser.h"

using namespace pel;
using namespace unit;

namespace {

// A board after one move, so that the top en passant byte is what that move leaves.
Board after(const char* text, Move m) {
    // The text holds the position before m, so the side to move in it plays m, and the parsed text
    // is then the other side's reply.
    Board b = fen(text);
    b.doMove(m);
    return b;
}

// One text to read on one board. The word in want is compared with its flags and captured piece,
// and it is also what gets formatted, so a wrong parse does not spoil the format check.
struct ParseCase {
    const char* what;
    Board board;
    const char* text;
    Move want;
    const char* formatted;  // nullptr: not formatted
};

std::vector<ParseCase> parseCases() {
    const char* castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* castleB = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    const char* promo = "8/4P3/8/8/8/8/8/K6k w - - 0 1";
    const char* promoB = "K6k/8/8/8/8/8/4p3/8 b - - 0 1";
    // Black's step from d7 = 12 to d5 = 28 leaves White's pawn on e5 = 27 a diagonal step to d6 =
    // 20. That square is empty, so the B_PAWN and EP in the expected word come from the advance
    // just played, not from the target square.
    const Board d7d5 = after("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", W(B_PAWN, 12, 28));
    // The same for Black: after e2 = 51 to e4 = 35, the pawn on d4 = 36 takes on the empty e3 =
    // 43.
    const Board e2e4 = after("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", W(W_PAWN, 51, 35));
    // The parser adds from the board what the text leaves out. Castling flags name the rights
    // still held that the move ends: h1h8 carries CWK and CBK, but only CWK once Black's king-side
    // right is gone. PRO depends on a text of exactly five characters: e7e8q gets it with W_QUEEN,
    // a7a8x gets it with piece 0, and e7e8 and e7e8qq do not get it.
    return {
        {"pawn double step", Board(), "e2e4", W(W_PAWN, 51, 35), "e2-e4"},
        {"knight", Board(), "g1f3", W(W_KNIGHT, 57, 42), "g1-f3"},
        {"white O-O", fen(castle), "e1g1", W(W_KING, 59, 57, 0, 0, CWK | CWQ), "O-O"},
        {"white O-O-O", fen(castle), "e1c1", W(W_KING, 59, 61, 0, 0, CWK | CWQ), "O-O-O"},
        {"black O-O", fen(castleB), "e8g8", W(B_KING, 3, 1, 0, 0, CBK | CBQ), "O-O"},
        {"black O-O-O", fen(castleB), "e8c8", W(B_KING, 3, 5, 0, 0, CBK | CBQ), "O-O-O"},
        {"O-O after losing Q", fen("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1"), "e1g1", W(W_KING, 59, 57, 0, 0, CWK), "O-O"},
        {"king step", fen(castle), "e1d2", W(W_KING, 59, 52, 0, 0, CWK | CWQ), "e1-d2"},
        {"rook from h1", fen(castle), "h1h5", W(W_ROOK, 56, 24, 0, 0, CWK), "h1-h5"},
        {"rook from h1, right lost", fen("r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1"), "h1h5", W(W_ROOK, 56, 24), "h1-h5"},
        {"rook takes rook corner to corner", fen("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1"), "h1h8",
         W(W_ROOK, 56, 0, B_ROOK, 0, CAP | CWK | CBK), "h1xh8"},
        {"capture on h8 without the right", fen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1"), "h1h8",
         W(W_ROOK, 56, 0, B_ROOK, 0, CAP | CWK), "h1xh8"},
        {"queen promotion", fen(promo), "e7e8q", W(W_PAWN, 11, 3, 0, W_QUEEN, PRO), "e7-e8q"},
        {"rook promotion", fen(promo), "e7e8r", W(W_PAWN, 11, 3, 0, W_ROOK, PRO), "e7-e8r"},
        {"bishop promotion", fen(promo), "e7e8b", W(W_PAWN, 11, 3, 0, W_BISHOP, PRO), "e7-e8b"},
        {"knight promotion", fen(promo), "e7e8n", W(W_PAWN, 11, 3, 0, W_KNIGHT, PRO), "e7-e8n"},
        {"black queen promotion", fen(promoB), "e2e1q", W(B_PAWN, 51, 59, 0, B_QUEEN, PRO), "e2-e1q"},
        {"black knight promotion", fen(promoB), "e2e1n", W(B_PAWN, 51, 59, 0, B_KNIGHT, PRO), "e2-e1n"},
        {"promotion without letter", fen(promo), "e7e8", W(W_PAWN, 11, 3), "e7-e8"},
        {"unknown promotion letter", fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1"), "a7a8x", W(W_PAWN, 15, 7, 0, 0, PRO),
         "a7-a8"},
        {"upper-case promotion letter", fen(promo), "e7e8Q", W(W_PAWN, 11, 3, 0, 0, PRO), nullptr},
        {"promotion letter on a knight", Board(), "g1f3q", W(W_KNIGHT, 57, 42, 0, 0, PRO), nullptr},
        {"five characters with a space", Board(), "e2e4 ", W(W_PAWN, 51, 35, 0, 0, PRO), nullptr},
        {"longer text: no promotion bit", fen(promo), "e7e8qq", W(W_PAWN, 11, 3), nullptr},
        {"longer text after a plain move", Board(), "e2e4 extra", W(W_PAWN, 51, 35), nullptr},
        {"capturing promotion", fen("3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1"), "e7d8q",
         W(W_PAWN, 11, 4, B_ROOK, W_QUEEN, CAP | PRO), "e7xd8q"},
        {"capture", fen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1"), "e4d5", W(W_PAWN, 35, 28, B_PAWN, 0, CAP), "e4xd5"},
        {"white en passant", d7d5, "e5d6", W(W_PAWN, 27, 20, B_PAWN, 0, CAP | EP), "e5xd6"},
        {"any diagonal step after a double advance", d7d5, "e5f6", W(W_PAWN, 27, 18, B_PAWN, 0, CAP | EP), "e5xf6"},
        {"black en passant", e2e4, "d4e3", W(B_PAWN, 36, 43, W_PAWN, 0, CAP | EP), "d4xe3"},
        {"no double advance: plain diagonal step", fen("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1"), "e5d6", W(W_PAWN, 27, 20),
         "e5-d6"},
        {"white pawn on h6 is outside the en passant range",
         after("4k3/p7/7P/8/8/8/8/4K3 b - - 0 1", W(B_PAWN, 15, 31)), "h6g7", W(W_PAWN, 16, 9), nullptr},
        {"white pawn on rank 6 inside the range", after("4k3/p7/4P3/8/8/8/8/4K3 b - - 0 1", W(B_PAWN, 15, 31)), "e6d7",
         W(W_PAWN, 19, 12, B_PAWN, 0, CAP | EP), nullptr},
        {"black pawn on h5 is outside the range", after("4k3/8/8/7p/8/8/P7/4K3 w - - 0 1", W(W_PAWN, 55, 39)), "h5g4",
         W(B_PAWN, 24, 33), nullptr},
        {"king step with one right held", fen("4k2r/8/8/8/8/8/8/4K3 b k - 0 1"), "e8f8", W(B_KING, 3, 2, 0, 0, CBK),
         "e8-f8"},
    };
}

TEST(CoordinateNotation, ParseAndFormat) {
    // One parser reads all cases in turn, so an answer that depended on an earlier text would show
    // up here.
    CANMoveParser p;
    for (const ParseCase& c : parseCases()) {
        EXPECT_EQ(describe(p.parse(c.text, c.board)), describe(c.want)) << c.what;
        if (c.formatted) {
            EXPECT_EQ(p.format(c.want, c.board), c.formatted) << c.what;
        }
    }
}

TEST(CoordinateNotation, FormatNeedsTheKingForCastling) {
    CANMoveParser p;
    // A rook on e1 going to g1 is no castling.
    Board b = fen("4k3/8/8/8/8/8/8/K3R3 w - - 0 1");
    // 59 to 57 and 59 to 61 are the squares of White's two castling moves. Only the piece in the
    // word tells them apart from a rook move, so a formatter that looked at squares alone would
    // write O-O here.
    EXPECT_EQ(p.format(W(W_ROOK, 59, 57), b), "e1-g1");
    EXPECT_EQ(p.format(W(W_ROOK, 59, 61), b), "e1-c1");
    // A promotion word without a valid piece appends nothing.
    EXPECT_EQ(p.format(W(W_PAWN, 11, 3, 0, 0, PRO), fen("8/4P3/8/8/8/8/8/K6k w - - 0 1")), "e7-e8");
    // The captured knight turns the dash into x, and the black bishop still gets a lower-case
    // letter: d2, x, e1, b.
    EXPECT_EQ(p.format(W(B_PAWN, 52, 59, W_KNIGHT, B_BISHOP, CAP | PRO), fen("K6k/8/8/8/8/8/3p4/4N3 b - - 0 1")),
              "d2xe1b");
}

TEST(CoordinateNotation, ShortAndUnknownTextsMatchNothing) {
    CANMoveParser p;
    GuardedText guard;
    ASSERT_TRUE(guard.ok());
    for (const char* boardText :
         {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"}) {
        Board b = fen(boardText);
        MoveList l;
        generateMoves(tables(), b, l);
        for (const char* t : {"", "e", "e2", "e2e", "i9a1", "E2E4", "e2z9", "z9e4", "e2e9", "a0a1", "  e2e4", "-"}) {
            // The same text is read from two places in the guarded buffer, and the answer must
            // depend on its characters alone.
            const Move m = p.parse(guard.place(t), b);
            const Move m2 = p.parse(guard.placeAtStart(t), b);
            EXPECT_EQ(m, m2) << t;
            // The word returned for a bad text is left open. It only has to differ from every move
            // generated here, so that a search for it in the list finds nothing.
            for (Move g : l) EXPECT_NE(m, g) << '"' << t << "\" read as " << describe(g);
        }
    }
}

// Every generated word comes back from its own coordinate text, and formats as expected.
TEST(CoordinateNotation, GeneratedMovesRoundTrip) {
    CANMoveParser p;
    Lcg rng(77);
    for (const char* text : samplePositions()) {
        Board b = fen(text);
        for (int ply = 0; ply < 40; ++ply) {
            MoveList l;
            generateMoves(tables(), b, l);
            // The random index drawn below needs a list with at least one move.
            if (l.empty()) break;
            for (Move m : l) {
                std::string in = name(moveFrom(m)) + name(moveTo(m));
                // The letter is found by the distance from KNIGHT, which needs the kinds in the
                // order knight, bishop, rook, queen. A knight gives index 0 and n, a queen index 3
                // and q, for either colour.
                if (m & PRO) in += "nbrq"[kindOf(movePromotion(m)) - KNIGHT];
                ASSERT_EQ(describe(p.parse(in.c_str(), b)), describe(m)) << text << " " << in;
                std::string out = name(moveFrom(m)) + ((m & CAP) ? "x" : "-") + name(moveTo(m));
                const int piece = movePiece(m), from = moveFrom(m), to = moveTo(m);
                // A king step crosses one file at most, so a king going from e1 = 59 to g1 = 57 or
                // c1 = 61 must be castling; for Black it is e8 = 3 to g8 = 1 or c8 = 5. Piece and
                // squares are therefore enough to tell, without a flag.
                if ((piece == W_KING && from == 59 && (to == 57 || to == 61)) ||
                    (piece == B_KING && from == 3 && (to == 1 || to == 5)))
                    out = (to == 57 || to == 1) ? "O-O" : "O-O-O";
                if (m & PRO) out += "nbrq"[kindOf(movePromotion(m)) - KNIGHT];
                ASSERT_EQ(p.format(m, b), out) << text;
                // This form must give back the input text: castling stays e1g1 and a capture has
                // no x.
                ASSERT_EQ(formatPureCoordinates(m), in) << text;
            }
            b.doMove(l[rng.next(static_cast<unsigned>(l.size()))]);
            // The move played may have captured a king, and the walk ends once either one is gone.
            if (b.whiteKing() == 0 || b.blackKing() == 0) break;
        }
    }
}

// The index is 8 * (8 - rank) plus the files counted from h, so e4 gives 8 * 4 + 3 = 35. A file
// past h, rank 9, an upper-case letter and a text of fewer than two characters all give -1.
TEST(CoordinateNotation, SquareIndex) {
    EXPECT_EQ(squareIndex("h8"), 0);
    EXPECT_EQ(squareIndex("a8"), 7);
    EXPECT_EQ(squareIndex("e4"), 35);
    EXPECT_EQ(squareIndex("a1"), 63);
    EXPECT_EQ(squareIndex("i1"), -1);
    EXPECT_EQ(squareIndex("a9"), -1);
    EXPECT_EQ(squareIndex("A1"), -1);
    EXPECT_EQ(squareIndex("a"), -1);
    EXPECT_EQ(squareIndex(""), -1);
}

}  // namespace
