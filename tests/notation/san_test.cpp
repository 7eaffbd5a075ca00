// Standard algebraic notation, both ways.
#include "board/unit_support.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/parser.h"

using namespace pel;
using namespace unit;

namespace {

// Takes the position through doMove instead of spelling it in FEN, so what the move leaves behind,
// such as the right to capture en passant, is set by the board itself.
Board after(const char* text, Move m) {
    Board b = fen(text);
    b.doMove(m);
    return b;
}

// One row serves both directions: text is parsed on board and must give want, and want is
// formatted on the same board. Rows whose text is accepted but not written that way, such as
// "e8=Q" for "e8Q", carry the written form separately.
struct SanCase {
    const char* what;
    Board board;
    const char* text;  // read
    // The whole move is compared, so captured piece, promotion piece and flags must be right as
    // well as the squares.
    Move want;
    const char* formatted;  // written for want; nullptr when the text is the written form
};

// Squares count from h8 = 0 along the rank to a8 = 7 and down to a1 = 63, so e4 is 4 * 8 + 3 = 35.
// The castling flags in a move are the rights it takes away, and only those still held: Ra1xa8
// drops CWQ and CBQ, and O-O after Q is gone carries CWK alone.
std::vector<SanCase> sanCases() {
    const char* castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* castleB = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    // The knights on b1 and f3 both reach d2 and differ in file, so the file letter is enough.
    const char* twoKnights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
    // Both knights stand on the b-file and reach c3, so only the rank tells them apart.
    const char* fileMates = "4k3/8/8/1N6/8/8/8/1N2K3 w - - 0 1";
    // The b1 knight shares its file with b5 and its rank with d1, so it needs the full square; b5
    // needs only its rank and d1 only its file.
    const char* threeKnights = "4k3/8/8/1N6/8/8/8/1N1NK3 w - - 0 1";
    const char* promo = "8/4P3/8/8/8/8/8/K5k1 w - - 0 1";
    // The pawn takes on d8 beside the king on e8: a new queen there gives check, a new knight does
    // not, so the two rows differ in the mark.
    const char* promoCap = "3rk3/4P3/8/8/8/8/8/K7 w - - 0 1";
    const char* pawns = "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1";
    // The black pawn must arrive on d5 by a double step just before White moves; the same
    // placement with no en passant square would leave exd6 without a candidate.
    const Board d7d5 = after("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", W(B_PAWN, 12, 28));
    const Board e2e4 = after("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", W(W_PAWN, 51, 35));
    return {
        {"pawn double step", Board(), "e4", W(W_PAWN, 51, 35), nullptr},
        {"pawn single step", Board(), "d3", W(W_PAWN, 52, 44), nullptr},
        {"knight", Board(), "Nf3", W(W_KNIGHT, 57, 42), nullptr},
        {"black knight", after(START_POSITION, W(W_PAWN, 51, 35)), "Nc6", W(B_KNIGHT, 6, 21), nullptr},
        {"file disambiguation b", fen(twoKnights), "Nbd2", W(W_KNIGHT, 62, 52), nullptr},
        {"file disambiguation f", fen(twoKnights), "Nfd2", W(W_KNIGHT, 42, 52), nullptr},
        {"rank disambiguation 1", fen(fileMates), "N1c3", W(W_KNIGHT, 62, 45), nullptr},
        {"rank disambiguation 5", fen(fileMates), "N5c3", W(W_KNIGHT, 30, 45), nullptr},
        {"full square", fen(threeKnights), "Nb1c3", W(W_KNIGHT, 62, 45), nullptr},
        {"rank among three", fen(threeKnights), "N5c3", W(W_KNIGHT, 30, 45), nullptr},
        {"file among three", fen(threeKnights), "Ndc3", W(W_KNIGHT, 60, 45), nullptr},
        {"ambiguous text takes the last candidate", fen(twoKnights), "Nd2", W(W_KNIGHT, 42, 52), "Nfd2"},
        {"unambiguous knight", fen(twoKnights), "Na3", W(W_KNIGHT, 62, 47), nullptr},
        {"check", fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), "Ra8+", W(W_ROOK, 63, 7), nullptr},
        {"mate is a check mark too", fen("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1"), "Ra8+", W(W_ROOK, 63, 7), nullptr},
        {"no check", fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), "Ra7", W(W_ROOK, 63, 15), nullptr},
        {"capture with check", fen("3qk3/8/8/8/8/8/8/3QK3 b - - 0 1"), "Qxd1+", W(B_QUEEN, 4, 60, W_QUEEN, 0, CAP),
         nullptr},
        {"capture, mark missing", fen("3qk3/8/8/8/8/8/8/3QK3 b - - 0 1"), "Qxd1", W(B_QUEEN, 4, 60, W_QUEEN, 0, CAP),
         "Qxd1+"},
        {"white O-O", fen(castle), "O-O", W(W_KING, 59, 57, 0, 0, CWK | CWQ), nullptr},
        {"white O-O read with a mark", fen(castle), "O-O+", W(W_KING, 59, 57, 0, 0, CWK | CWQ), "O-O"},
        {"white O-O-O", fen(castle), "O-O-O", W(W_KING, 59, 61, 0, 0, CWK | CWQ), nullptr},
        {"white O-O-O read with a mark", fen(castle), "O-O-O+", W(W_KING, 59, 61, 0, 0, CWK | CWQ), "O-O-O"},
        {"black O-O", fen(castleB), "O-O", W(B_KING, 3, 1, 0, 0, CBK | CBQ), nullptr},
        {"black O-O-O", fen(castleB), "O-O-O+", W(B_KING, 3, 5, 0, 0, CBK | CBQ), "O-O-O"},
        {"O-O after losing Q", fen("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1"), "O-O", W(W_KING, 59, 57, 0, 0, CWK),
         nullptr},
        {"O-O giving check", fen("5k2/8/8/8/8/8/8/4K2R w K - 0 1"), "O-O+", W(W_KING, 59, 57, 0, 0, CWK), nullptr},
        {"O-O-O giving check", fen("3k4/8/8/8/8/8/8/R3K3 w Q - 0 1"), "O-O-O+", W(W_KING, 59, 61, 0, 0, CWQ), nullptr},
        {"rook from its corner", fen(castle), "Rb1", W(W_ROOK, 63, 62, 0, 0, CWQ), nullptr},
        {"rook takes rook corner to corner", fen(castle), "Rxa8+", W(W_ROOK, 63, 7, B_ROOK, 0, CAP | CWQ | CBQ),
         nullptr},
        {"king step", fen(castle), "Kd2", W(W_KING, 59, 52, 0, 0, CWK | CWQ), nullptr},
        {"white en passant", d7d5, "exd6", W(W_PAWN, 27, 20, B_PAWN, 0, CAP | EP), nullptr},
        {"black en passant", e2e4, "dxe3", W(B_PAWN, 36, 43, W_PAWN, 0, CAP | EP), nullptr},
        {"pawn capture from e", fen(pawns), "exd5", W(W_PAWN, 35, 28, B_PAWN, 0, CAP), nullptr},
        {"pawn capture from c", fen(pawns), "cxd5", W(W_PAWN, 37, 28, B_PAWN, 0, CAP), nullptr},
        {"promotion with equals sign", fen(promo), "e8=Q", W(W_PAWN, 11, 3, 0, W_QUEEN, PRO), "e8Q"},
        {"promotion queen", fen(promo), "e8Q", W(W_PAWN, 11, 3, 0, W_QUEEN, PRO), nullptr},
        {"promotion rook", fen(promo), "e8R", W(W_PAWN, 11, 3, 0, W_ROOK, PRO), nullptr},
        {"promotion bishop", fen(promo), "e8=B", W(W_PAWN, 11, 3, 0, W_BISHOP, PRO), "e8B"},
        {"promotion knight", fen(promo), "e8N", W(W_PAWN, 11, 3, 0, W_KNIGHT, PRO), nullptr},
        {"capturing promotion with check", fen(promoCap), "exd8Q+", W(W_PAWN, 11, 4, B_ROOK, W_QUEEN, CAP | PRO),
         nullptr},
        {"capturing underpromotion", fen(promoCap), "exd8N", W(W_PAWN, 11, 4, B_ROOK, W_KNIGHT, CAP | PRO), nullptr},
        {"black promotion", fen("K6k/8/8/8/8/8/4p3/8 b - - 0 1"), "e1=R", W(B_PAWN, 51, 59, 0, B_ROOK, PRO), "e1R"},
        {"black queen promotion", fen("K6k/8/8/8/8/8/4p3/8 b - - 0 1"), "e1Q", W(B_PAWN, 51, 59, 0, B_QUEEN, PRO),
         nullptr},
    };
}

TEST(AlgebraicNotation, ParseAndFormat) {
    SANMoveParser p;
    for (const SanCase& c : sanCases()) {
        EXPECT_EQ(describe(p.parse(c.text, c.board)), describe(c.want)) << c.what;
        // Formats want rather than the parsed move, so a parsing error doesn't show up as a
        // formatting error too.
        EXPECT_EQ(p.format(c.want, c.board), c.formatted ? c.formatted : c.text) << c.what;
    }
}

TEST(AlgebraicNotation, FormatLeavesTheBoardAsItWas) {
    SANMoveParser p;
    std::vector<Board> boards;
    for (const SanCase& c : sanCases()) boards.push_back(c.board);
    for (const char* text : samplePositions()) boards.push_back(fen(text));
    // The boards are copies held in a vector, so format gets a board that isn't const.
    for (Board& b : boards) {
        MoveList l;
        generateMoves(p.attackTables(), b, l);
        for (Move m : l) {
            // Taken afresh for each move, so a failure names the very move whose formatting
            // changed the board. The state is compared both through Snapshot and through Board's
            // own equality.
            const Snapshot before(b);
            const Board copy = b;
            p.format(m, b);
            ASSERT_TRUE(sameState(before, Snapshot(b))) << describe(m);
            ASSERT_EQ(b, copy);
        }
    }
}

// Written moves read back as the same words; the mark appears exactly when the move gives check.
TEST(AlgebraicNotation, GeneratedMovesRoundTrip) {
    SANMoveParser p;
    // The fixed seed repeats the same walks on every run. The generator is shared by all
    // positions, so adding or reordering samples changes the walks that follow.
    Lcg rng(31);
    for (const char* text : samplePositions()) {
        Board b = fen(text);
        for (int ply = 0; ply < 40; ++ply) {
            MoveList l;
            generateMoves(p.attackTables(), b, l);
            // A side without moves ends the walk; there would be nothing to pick from below.
            if (l.empty()) break;
            // Read before any move is made: it names the mover, whose attacks decide the check
            // mark.
            const bool white = b.flags & WHITE_TO_MOVE;
            for (Move m : l) {
                const std::string s = p.format(m, b);
                // Must come before s.back() below, which is undefined on an empty string.
                ASSERT_FALSE(s.empty());
                // The longest form is a fully disambiguated capture with check, such as "Nb1xc3+":
                // seven characters.
                ASSERT_LE(s.size(), 7u) << s;
                // Ambiguous text reads as the last candidate, so a disambiguation left out by
                // format fails here for the other candidates.
                ASSERT_EQ(describe(p.parse(s.c_str(), b)), describe(m)) << text << " ply " << ply << " " << s;
                Board after = b;
                after.doMove(m);
                // Zero when the move took the king; the check is then false and no mark is
                // expected.
                const U64 theirKing = white ? after.blackKing() : after.whiteKing();
                // Looks at all the mover's attacks after the move, so discovered checks and checks
                // by a castled rook count too.
                const bool check = (refAttacked(after, white) & theirKing) != 0;
                ASSERT_EQ(s.back() == '+', check) << text << " " << s;
            }
            b.doMove(l[rng.next(static_cast<unsigned>(l.size()))]);
            // The generated moves can include taking a king, and a position without one isn't
            // walked further.
            if (b.whiteKing() == 0 || b.blackKing() == 0) break;
        }
    }
}

// Texts without a destination or without a candidate: no read outside the text, no crash.
TEST(AlgebraicNotation, TextsWithoutDestinationOrCandidate) {
    SANMoveParser p;
    GuardedText guard;
    ASSERT_TRUE(guard.ok());
    // The start position, bare kings with Black to move, and an empty board on which no piece or
    // king can be found.
    const Board boards[] = {Board(), fen("4k3/8/8/8/8/8/8/4K3 b - - 0 1"), fen("8/8/8/8/8/8/8/8 w - - 0 1")};
    for (const Board& b : boards) {
        // Besides cut-off texts and squares off the board, the list holds well-formed moves such
        // as "Qd4" and "O-O" that no piece can make on these three boards.
        for (const char* t : {"",  "N", "Nz", "Qd4", "Ke2", "x",  "+",    "e9",   "Nxa", "O",   "=Q",
                              "h", "K", "1",  "8",   "a1",  "Bb", "Rxh9", "exd5", "e5",  "O-O", "O-O-O"}) {
            const Board before = b;
            // The returned move is deliberately not checked; the test asks only that parsing ends,
            // with either placement of the text, and leaves the board equal to its copy.
            p.parse(guard.place(t), b);
            p.parse(guard.placeAtStart(t), b);
            ASSERT_EQ(b, before) << t;
        }
    }
}

}  // namespace
