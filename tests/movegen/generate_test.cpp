// Capture and quiet-move generation: exact words and their order.
#include "board/unit_support.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

using namespace pel;
using namespace unit;

namespace {

// Runs the generator into a fresh list and copies the words out in the order they were added. The
// tests compare order as well as content, so nothing here sorts or removes duplicates.
std::vector<Move> captures(const Board& b) {
    MoveList l;
    generateCaptures(tables(), b, l);
    return std::vector<Move>(l.begin(), l.end());
}

std::vector<Move> quiet(const Board& b) {
    MoveList l;
    generateQuietMoves(tables(), b, l);
    return std::vector<Move>(l.begin(), l.end());
}

// Filters the full quiet list by origin square. The moves of one piece keep the order the
// generator gave them, so the result can still be compared word for word.
std::vector<Move> quietFrom(const Board& b, int from) {
    std::vector<Move> out;
    for (Move m : quiet(b))
        if (moveFrom(m) == from) out.push_back(m);
    return out;
}

// Compares the described forms, so a failure prints readable moves instead of raw words. The macro
// is variadic because the commas inside a braced move list would otherwise split it into several
// arguments. It ends without a semicolon so that a caller can append << text.
#define EXPECT_MOVES(got, ...) EXPECT_EQ(describeAll(got), describeAll(std::vector<Move>(__VA_ARGS__)))

TEST(Captures, StartPositionHasNone) {
    Board b;
    EXPECT_TRUE(captures(b).empty());
    Board black = fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_TRUE(captures(black).empty());
}

TEST(Captures, EnPassantNeedsTheOriginByte) {
    const char* text = "r3k2r/pppq1ppp/8/3pP3/8/8/PPPQ1PPP/R3K2R w KQkq - 0 1";
    // A black two-square advance from d7 leaves 12 on top of the en passant stack; the set-up keeps it.
    Board b = fen("4k3/3p4/8/8/8/8/8/4K3 b - - 0 1");
    b.doMove(W(B_PAWN, 12, 28));
    // Setting up a position leaves the top history byte alone, which is what puts 12 (d7) beside a
    // pawn on e5. With e5 = 27 the byte matches 27 - 15 = 12, and the capture lands on 27 - 7 =
    // 20, which is d6.
    b.setPositionWithString(text);
    ASSERT_EQ(b.enPassantStack.back(), 12);
    EXPECT_MOVES(captures(b), {W(W_QUEEN, 52, 28, B_PAWN, 0, CAP), W(W_PAWN, 27, 20, B_PAWN, 0, CAP | EP)});
    // The same position on a new Board (top byte 0): no en passant.
    EXPECT_MOVES(captures(fen(text)), {W(W_QUEEN, 52, 28, B_PAWN, 0, CAP)});
}

TEST(Captures, EnPassantFromBothSides) {
    // White pawns on c5 and e5 both take d6 after d7-d5; c5 (higher index) comes first.
    Board w = fen("4k3/3p4/8/2P1P3/8/8/8/4K3 b - - 0 1");
    // The advance leaves its origin, 12, as the byte. From c5 = 29 it matches 29 - 17 and from e5
    // = 27 it matches 27 - 15; both captures land on d6, 29 - 9 = 27 - 7 = 20.
    w.doMove(W(B_PAWN, sq("d7"), sq("d5")));
    EXPECT_MOVES(captures(w), {W(W_PAWN, sq("c5"), sq("d6"), B_PAWN, 0, CAP | EP),
                               W(W_PAWN, sq("e5"), sq("d6"), B_PAWN, 0, CAP | EP)});
    // Black pawns on d4 and f4 both take e3 after e2-e4.
    Board b = fen("4k3/8/8/8/3p1p2/8/4P3/4K3 w - - 0 1");
    // The byte is now 51 (e2). Black adds where White subtracts: d4 = 36 matches 36 + 15, f4 = 34
    // matches 34 + 17, and both land on e3 = 43.
    b.doMove(W(W_PAWN, sq("e2"), sq("e4")));
    EXPECT_MOVES(captures(b), {W(B_PAWN, sq("d4"), sq("e3"), W_PAWN, 0, CAP | EP),
                               W(B_PAWN, sq("f4"), sq("e3"), W_PAWN, 0, CAP | EP)});
    // A two-square advance elsewhere gives no en passant beside it.
    Board n = fen("4k3/p7/8/3pP3/8/8/8/4K3 b - - 0 1");
    // The byte becomes 15 (a7). The pawn on e5 = 27 looks for 12 or 10, so the black pawn that
    // happens to stand next to it on d5 cannot be taken en passant.
    n.doMove(W(B_PAWN, sq("a7"), sq("a5")));
    EXPECT_TRUE(captures(n).empty());
    // Only the byte and the squares decide: the byte left by d7-d5 survives a set-up without that pawn.
    Board kept = fen("4k3/3p4/8/8/8/8/8/4K3 b - - 0 1");
    kept.doMove(W(B_PAWN, 12, 28));
    kept.setPositionWithString("4k3/8/8/4P3/8/8/8/4K3 w - - 0 1");
    // The word still names a black pawn as captured although d5 is empty here, because the
    // captured piece follows from the side to move and is not read from the board.
    EXPECT_MOVES(captures(kept), {W(W_PAWN, 27, 20, B_PAWN, 0, CAP | EP)});
}

// History bytes that no real advance leaves, next to an edge pawn: the column tests keep the
// target on the pawn's own side of the board.
TEST(Captures, EnPassantColumnTests) {
    struct Case {
        const char* text;
        std::uint8_t top;
    } cases[] = {
        {"4k3/8/8/P7/8/8/8/4K3 w - - 0 1", 16},  // a5: byte s - 15 would give h5
        {"4k3/8/8/7P/8/8/8/4K3 w - - 0 1", 7},   // h5: byte s - 17 would give a7
        {"4k3/8/8/8/p7/8/8/4K3 b - - 0 1", 56},  // a4: byte s + 17 would give h2
        {"4k3/8/8/8/7p/8/8/4K3 b - - 0 1", 47},  // h4: byte s + 15 would give a4
    };
    for (const Case& c : cases) {
        Board b = fen(c.text);
        // The byte is written by hand after the set-up. For a5 = 31, byte 16 equals 31 - 15, so
        // without the column test the target would be 31 - 7 = 24, which is h5 on the opposite
        // edge.
        b.enPassantStack.back() = c.top;
        EXPECT_TRUE(captures(b).empty()) << c.text;
    }
}

// A promotion capture yields four words per target, queen first and knight last, and the higher
// target square comes first: from b7 = 14 that is a8 = 7, then c8 = 5. A capture on a corner also
// clears the right that belongs to that corner, if it is still held.
TEST(Captures, PromotionCapturesWithRightsPass) {
    const Kind promos[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
    std::vector<Move> want;
    for (Kind p : promos) want.push_back(W(W_PAWN, 14, 7, B_ROOK, pieceOf(WHITE, p), CAP | PRO | CBQ));
    for (Kind p : promos) want.push_back(W(W_PAWN, 14, 5, B_BISHOP, pieceOf(WHITE, p), CAP | PRO));
    EXPECT_MOVES(captures(fen("rnb1k3/1P6/8/8/8/8/8/4K3 w q - 0 1")), want);

    want.clear();
    for (Kind p : promos) want.push_back(W(B_PAWN, 54, 63, W_ROOK, pieceOf(BLACK, p), CAP | PRO | CWQ));
    // Two rights go at once: the rook leaves a8, which ends Black's queenside right, and lands on
    // a1, which ends White's.
    want.push_back(W(B_ROOK, 7, 63, W_ROOK, 0, CAP | CBQ | CWQ));
    want.push_back(W(B_ROOK, 0, 56, W_ROOK, 0, CAP | CBK | CWK));
    EXPECT_MOVES(captures(fen("r3k2r/8/8/8/8/8/1p6/R3K2R b KQkq - 0 1")), want);

    // Without the rights no right bits at all.
    want.clear();
    for (Kind p : promos) want.push_back(W(B_PAWN, 54, 63, W_ROOK, pieceOf(BLACK, p), CAP | PRO));
    want.push_back(W(B_ROOK, 7, 63, W_ROOK, 0, CAP));
    want.push_back(W(B_ROOK, 0, 56, W_ROOK, 0, CAP));
    EXPECT_MOVES(captures(fen("r3k2r/8/8/8/8/8/1p6/R3K2R b - - 0 1")), want);
}

TEST(Captures, KingAndCornerBits) {
    // A king move gives up both rights of its side, but the word lists just those still held; the
    // next position, with K alone, drops the queenside bit.
    EXPECT_MOVES(captures(fen("4k3/8/8/8/8/8/3p4/R3K2R w KQ - 0 1")), {W(W_KING, 59, 52, B_PAWN, 0, CAP | CWK | CWQ)});
    EXPECT_MOVES(captures(fen("4k3/8/8/8/8/8/3p4/R3K2R w K - 0 1")), {W(W_KING, 59, 52, B_PAWN, 0, CAP | CWK)});
    // A knight landing on a corner that still carries the right.
    EXPECT_MOVES(captures(fen("r3k2r/8/6N1/8/8/8/8/4K3 w kq - 0 1")), {W(W_KNIGHT, 17, 0, B_ROOK, 0, CAP | CBK)});
    // The same capture on h8 with only the queenside right left: that right belongs to a8, so the
    // word carries no right bit.
    EXPECT_MOVES(captures(fen("r3k2r/8/6N1/8/8/8/8/4K3 w q - 0 1")), {W(W_KNIGHT, 17, 0, B_ROOK, 0, CAP)});
    // A rook off its corner carries no bit of its own.
    EXPECT_MOVES(captures(fen("4k3/8/8/8/8/8/r7/R3K3 b Q - 0 1")), {W(B_ROOK, sq("a2"), 63, W_ROOK, 0, CAP | CWQ)});
    // Here the bit comes from the origin square, since the rook leaves a1. In the line above, the
    // same bit came from the target square.
    EXPECT_MOVES(captures(fen("4k3/8/8/8/8/8/r7/R3K3 w Q - 0 1")), {W(W_ROOK, 63, sq("a2"), B_ROOK, 0, CAP | CWQ)});
}

// Plain index arithmetic would wrap at the board edge: a5 = 31 gives 31 - 7 = 24 (h5) and h4 = 32
// gives 32 - 9 = 23 (a6). The first four rows put an enemy knight or pawn where a wrapped capture
// would land; the last three add a real capture on the other side, which has to survive.
TEST(Captures, NoWrapAcrossTheEdge) {
    struct Case {
        const char* text;
        std::vector<Move> want;
    } cases[] = {
        {"4k3/8/8/P6n/8/8/8/4K3 w - - 0 1", {}},
        {"4k3/8/n7/8/7P/8/8/4K3 w - - 0 1", {}},
        {"4k3/8/8/8/p7/8/7N/4K3 b - - 0 1", {}},
        {"4k3/8/8/N6p/8/8/8/4K3 b - - 0 1", {}},
        {"4k3/8/1n6/P6n/8/8/8/4K3 w - - 0 1", {W(W_PAWN, sq("a5"), sq("b6"), B_KNIGHT, 0, CAP)}},
        {"4k3/8/n7/6n1/7P/8/8/4K3 w - - 0 1", {W(W_PAWN, sq("h4"), sq("g5"), B_KNIGHT, 0, CAP)}},
        {"4k3/8/8/8/p7/1N5N/8/4K3 b - - 0 1", {W(B_PAWN, sq("a4"), sq("b3"), W_KNIGHT, 0, CAP)}},
    };
    for (const Case& c : cases) EXPECT_MOVES(captures(fen(c.text)), c.want) << c.text;
}

// Generation does not ask whether a move is legal, so a king is captured like any other piece.
// Code that plays generated moves without a legality test must therefore expect a king to
// disappear. The numbers 5, 4, 3, 2 are the white queen, rook, bishop and knight.
TEST(Captures, KingCapturesAreProduced) {
    std::vector<Move> want;
    for (int p : {5, 4, 3, 2}) want.push_back(W(W_PAWN, 12, 3, B_KING, p, CAP | PRO));
    EXPECT_MOVES(captures(fen("4k3/3P4/8/8/8/8/8/4K3 w - - 0 1")), want);
    EXPECT_MOVES(captures(fen("4k3/8/8/8/8/8/8/4K2r b - - 0 1")), {W(B_ROOK, 56, 59, W_KING, 0, CAP)});
}

TEST(Captures, OrderByPieceSquareThenTarget) {
    // Pieces are taken from the highest square down, so the knight on 63 comes before the queen on
    // 36. The queen's targets then follow in the same direction: c3 = 45, e3 = 43, c5 = 29, e5 =
    // 27.
    EXPECT_MOVES(captures(fen("4k3/8/8/2p1p3/3Q4/2p1p3/2p5/N3K3 w - - 0 1")),
                 {W(W_KNIGHT, 63, sq("c2"), B_PAWN, 0, CAP), W(W_QUEEN, 36, sq("c3"), B_PAWN, 0, CAP),
                  W(W_QUEEN, 36, sq("e3"), B_PAWN, 0, CAP), W(W_QUEEN, 36, sq("c5"), B_PAWN, 0, CAP),
                  W(W_QUEEN, 36, sq("e5"), B_PAWN, 0, CAP)});
    // Black: pieces from rank 1 up, targets by descending index.
    EXPECT_MOVES(captures(fen("4k3/8/8/8/2pP4/1P1P2P1/4n3/2B1K3 b - - 0 1")),
                 {W(B_KNIGHT, sq("e2"), sq("c1"), W_BISHOP, 0, CAP), W(B_KNIGHT, sq("e2"), sq("g3"), W_PAWN, 0, CAP),
                  W(B_KNIGHT, sq("e2"), sq("d4"), W_PAWN, 0, CAP), W(B_PAWN, sq("c4"), sq("b3"), W_PAWN, 0, CAP),
                  W(B_PAWN, sq("c4"), sq("d3"), W_PAWN, 0, CAP)});
}

TEST(QuietMoves, StartPosition) {
    const char* order[20][2] = {{"b1", "a3"}, {"b1", "c3"}, {"g1", "f3"}, {"g1", "h3"}, {"a2", "a3"},
                                {"a2", "a4"}, {"b2", "b3"}, {"b2", "b4"}, {"c2", "c3"}, {"c2", "c4"},
                                {"d2", "d3"}, {"d2", "d4"}, {"e2", "e3"}, {"e2", "e4"}, {"f2", "f3"},
                                {"f2", "f4"}, {"g2", "g3"}, {"g2", "g4"}, {"h2", "h3"}, {"h2", "h4"}};
    std::vector<Move> want;
    // The rank digit of the origin tells the piece: on rank 1 only the knights can move, on rank 2
    // only pawns. The knights come first because b1 = 62 and g1 = 57 lie above the pawns' 55 to
    // 48.
    for (auto& o : order) want.push_back(W(o[0][1] == '1' ? W_KNIGHT : W_PAWN, sq(o[0]), sq(o[1])));
    EXPECT_MOVES(quiet(Board()), want);
}

TEST(QuietMoves, BlackAfterE4) {
    Board b;
    b.doMove(W(W_PAWN, 51, 35));
    std::vector<Move> want;
    // For Black the same descending scan meets rank 7 (15 to 8) before rank 8, so the pawns
    // precede the knights. Within a pawn the single step comes first even though its target is the
    // lower index: a6 = 23, then a5 = 31.
    for (char f = 'a'; f <= 'h'; ++f) {
        const char from[3] = {f, '7', 0}, one[3] = {f, '6', 0}, two[3] = {f, '5', 0};
        want.push_back(W(B_PAWN, sq(from), sq(one)));
        want.push_back(W(B_PAWN, sq(from), sq(two)));
    }
    want.push_back(W(B_KNIGHT, sq("b8"), sq("a6")));
    want.push_back(W(B_KNIGHT, sq("b8"), sq("c6")));
    want.push_back(W(B_KNIGHT, sq("g8"), sq("f6")));
    want.push_back(W(B_KNIGHT, sq("g8"), sq("h6")));
    EXPECT_MOVES(quiet(b), want);
}

// Builds expected king moves that share one set of right bits. The targets must be passed in
// descending square order, since the lists are compared in order.
std::vector<Move> kingMoves(int piece, const char* from, std::initializer_list<const char*> to, Move bitsSet) {
    std::vector<Move> v;
    for (const char* t : to) v.push_back(W(piece, sq(from), sq(t), 0, 0, bitsSet));
    return v;
}

TEST(QuietMoves, CastlingPositionWhiteFullList) {
    std::vector<Move> want;
    for (const char* t : {"b1", "c1", "d1", "a2", "a3", "a4", "a5", "a6", "a7"})
        want.push_back(W(W_ROOK, 63, sq(t), 0, 0, CWQ));
    // Castling is written as a plain king move of two files, with no flag of its own. It is
    // therefore sorted among the steps by target: c1 = 61, d1 = 60, f1 = 58, g1 = 57.
    for (Move m : kingMoves(W_KING, "e1", {"c1", "d1", "f1", "g1", "d2", "e2", "f2"}, CWK | CWQ)) want.push_back(m);
    for (const char* t : {"f1", "g1", "h2", "h3", "h4", "h5", "h6", "h7"})
        want.push_back(W(W_ROOK, 56, sq(t), 0, 0, CWK));
    EXPECT_MOVES(quiet(fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1")), want);
}

// Castling needs the squares between king and rook empty, and the king's own, passed and landing
// squares free of attack. Ordinary steps are not tested for attack, so a step into check stays in
// the list: with the bishop on g3, f2 is still expected.
TEST(QuietMoves, CastlingConditions) {
    struct Case {
        const char* text;
        const char* king;
        std::vector<Move> want;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8",
         kingMoves(B_KING, "e8", {"d7", "e7", "f7", "c8", "d8", "f8", "g8"}, CBK | CBQ)},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", "e1",
         kingMoves(W_KING, "e1", {"d1", "f1", "g1", "d2", "e2", "f2"}, CWK)},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", "e1",
         kingMoves(W_KING, "e1", {"c1", "d1", "f1", "d2", "e2", "f2"}, CWQ)},
        // f1 attacked: no kingside castling, but the step to f1 stays.
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "e1",
         kingMoves(W_KING, "e1", {"c1", "d1", "f1", "d2", "e2"}, CWK | CWQ)},
        // In check: neither castling.
        {"r3k2r/8/8/8/8/6b1/8/R3K2R w KQkq - 0 1", "e1",
         kingMoves(W_KING, "e1", {"d1", "f1", "d2", "e2", "f2"}, CWK | CWQ)},
        // b1 attacked only: both castlings.
        {"r3k2r/8/8/8/4b3/8/8/R3K2R w KQkq - 0 1", "e1",
         kingMoves(W_KING, "e1", {"c1", "d1", "f1", "g1", "d2", "e2", "f2"}, CWK | CWQ)},
        // b1 occupied: no queenside castling.
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", "e1",
         kingMoves(W_KING, "e1", {"d1", "f1", "g1", "d2", "e2", "f2"}, CWK | CWQ)},
        // g1 occupied: no kingside castling.
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", "e1",
         kingMoves(W_KING, "e1", {"c1", "d1", "f1", "d2", "e2", "f2"}, CWK | CWQ)},
        // c1 attacked (landing square): no queenside castling.
        {"r3k2r/8/8/8/8/1n6/8/R3K2R w KQkq - 0 1", "e1",
         kingMoves(W_KING, "e1", {"d1", "f1", "g1", "d2", "e2", "f2"}, CWK | CWQ)},
        // d1 attacked (passed square): no queenside castling.
        {"3rk2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", "e1",
         kingMoves(W_KING, "e1", {"d1", "f1", "g1", "d2", "e2", "f2"}, CWK | CWQ)},
        // g1 attacked: no kingside castling.
        {"r3k1r1/8/8/8/8/8/8/R3K2R w KQq - 0 1", "e1",
         kingMoves(W_KING, "e1", {"c1", "d1", "f1", "d2", "e2", "f2"}, CWK | CWQ)},
        // d1 and f1 attacked by one knight: neither.
        {"r3k2r/8/8/8/8/4n3/8/R3K2R w KQkq - 0 1", "e1",
         kingMoves(W_KING, "e1", {"d1", "f1", "d2", "e2", "f2"}, CWK | CWQ)},
        // Black: f8 attacked by a rook on f7, and the f7 square itself is a capture, not a quiet move.
        {"r3k2r/5R2/8/8/8/8/8/4K3 b kq - 0 1", "e8",
         kingMoves(B_KING, "e8", {"d7", "e7", "c8", "d8", "f8"}, CBK | CBQ)},
        // Black: d8 attacked.
        {"r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", "e8",
         kingMoves(B_KING, "e8", {"d7", "e7", "f7", "d8", "f8", "g8"}, CBK | CBQ)},
        // King off its home square: no castling even with the rights.
        {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", "d1",
         kingMoves(W_KING, "d1", {"c1", "e1", "c2", "d2", "e2"}, CWK | CWQ)},
    };
    for (const Case& c : cases) {
        Board b = fen(c.text);
        EXPECT_MOVES(quietFrom(b, sq(c.king)), c.want) << c.text;
    }
}

TEST(QuietMoves, RookRightBits) {
    // Only K and q held: the a1 rook carries nothing, the h1 rook carries CLEARS_WHITE_KINGSIDE.
    Board b = fen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
    // The mask covers the four right bits together, so comparing with one value also proves that
    // the other three are clear.
    for (Move m : quietFrom(b, 63)) EXPECT_EQ(m & (CWK | CWQ | CBK | CBQ), 0u) << describe(m);
    for (Move m : quietFrom(b, 56)) EXPECT_EQ(m & (CWK | CWQ | CBK | CBQ), CWK) << describe(m);
    Board k = fen("r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1");
    for (Move m : quietFrom(k, 7)) EXPECT_EQ(m & (CWK | CWQ | CBK | CBQ), CBQ) << describe(m);
    for (Move m : quietFrom(k, 0)) EXPECT_EQ(m & (CWK | CWQ | CBK | CBQ), 0u) << describe(m);
    // The loop above would pass without checking a thing if the rook had no quiet moves, so the
    // list is shown to be non-empty.
    EXPECT_FALSE(quietFrom(k, 0).empty());
    // White lost the kingside right: the h1 rook carries nothing; with no white right the king neither.
    Board q = fen("r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1");
    EXPECT_FALSE(quietFrom(q, 56).empty());
    for (Move m : quietFrom(q, 56)) EXPECT_EQ(m & (CWK | CWQ | CBK | CBQ), 0u) << describe(m);
    Board none = fen("r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1");
    // Path and attacks would allow both castlings here. They are missing because neither white
    // right is held, and the king's steps carry no bits for the same reason.
    EXPECT_MOVES(quietFrom(none, 59), kingMoves(W_KING, "e1", {"d1", "f1", "d2", "e2", "f2"}, 0));
}

// In the plain numbers below, 1 is the white pawn and 7 the black one, and the promotion pieces
// run 5 to 2 for White and 11 to 8 for Black, queen down to knight. A pawn needs the square ahead
// empty for any advance, and both squares empty for the double step, which exists only from its
// home rank.
TEST(QuietMoves, PawnAdvancesAndPromotions) {
    struct Case {
        const char* text;
        const char* from;
        std::vector<Move> want;
    } cases[] = {
        {"4k3/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", {}},
        {"8/4P3/8/8/8/8/8/K6k w - - 0 1",
         "e7",
         {W(1, 11, 3, 0, 5, PRO), W(1, 11, 3, 0, 4, PRO), W(1, 11, 3, 0, 3, PRO), W(1, 11, 3, 0, 2, PRO)}},
        {"K6k/8/8/8/8/8/4p3/8 b - - 0 1",
         "e2",
         {W(7, 51, 59, 0, 11, PRO), W(7, 51, 59, 0, 10, PRO), W(7, 51, 59, 0, 9, PRO), W(7, 51, 59, 0, 8, PRO)}},
        {"K6k/8/8/8/8/8/4p3/4N3 b - - 0 1", "e2", {}},
        {"4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "e2", {W(W_PAWN, 51, 43)}},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", {}},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2", {W(W_PAWN, 51, 43), W(W_PAWN, 51, 35)}},
        {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3", {W(W_PAWN, 43, 35)}},
        {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "e7", {W(B_PAWN, 11, 19), W(B_PAWN, 11, 27)}},
        {"4k3/4p3/8/4N3/8/8/8/4K3 b - - 0 1", "e7", {W(B_PAWN, 11, 19)}},
        {"4k3/4p3/4N3/8/8/8/8/4K3 b - - 0 1", "e7", {}},
        {"4k3/8/4p3/8/8/8/8/4K3 b - - 0 1", "e6", {W(B_PAWN, 19, 27)}},
    };
    for (const Case& c : cases) EXPECT_MOVES(quietFrom(fen(c.text), sq(c.from)), c.want) << c.text;
}

TEST(FullList, CapturesThenQuietMoves) {
    for (const char* text : samplePositions()) {
        Board b = fen(text);
        std::vector<Move> want = captures(b);
        // Taken before the quiet moves are appended, as it marks where the captures end in the
        // combined list.
        const size_t nCaptures = want.size();
        for (Move m : quiet(b)) want.push_back(m);
        MoveList all;
        all.push_back(0xDEADBEEF);  // generateMoves starts from an emptied list
        generateMoves(tables(), b, all);
        EXPECT_MOVES(std::vector<Move>(all.begin(), all.end()), want) << text;
        // Appending quiet moves to a list of captures leaves the captures first and in order.
        MoveList l;
        generateCaptures(tables(), b, l);
        generateQuietMoves(tables(), b, l);
        // A fatal check, because the loop below indexes l and reading past its size breaks the
        // list's precondition.
        ASSERT_EQ(l.size(), want.size());
        for (size_t i = 0; i < nCaptures; ++i) EXPECT_EQ(l[i], want[i]);
    }
}

// Bit-level rules for every generated word along random walks.
TEST(FullList, EveryWordFollowsTheRules) {
    // The seed is fixed, so a failing walk can be repeated from the printed position and ply.
    Lcg rng(2024);
    for (const char* text : samplePositions()) {
        Board b = fen(text);
        for (int ply = 0; ply < 60; ++ply) {
            const bool white = b.flags & WHITE_TO_MOVE;
            const std::vector<Move> caps = captures(b), quiets = quiet(b);
            std::vector<Move> all = caps;
            all.insert(all.end(), quiets.begin(), quiets.end());
            for (size_t i = 0; i < all.size(); ++i) {
                const Move m = all[i];
                // The two lists were joined with the captures first, so the index alone says which
                // kind of word this should be, independently of the capture bit being tested.
                const bool isCapture = i < caps.size();
                const Piece p = movePiece(m);
                const Square from = moveFrom(m), to = moveTo(m);
                ASSERT_EQ(b.pieceAt(from), p) << describe(m);
                ASSERT_EQ(colourOf(p) == WHITE, white) << describe(m);
                ASSERT_EQ((m & CAP) != 0, isCapture) << describe(m);
                ASSERT_EQ(m & (1u << 27), 0u);
                if (m & EP) {
                    // En passant is the one capture whose target square is empty, so the captured
                    // piece is checked against the side to move instead of the board.
                    ASSERT_EQ(b.pieceAt(to), 0) << describe(m);
                    ASSERT_EQ(moveCaptured(m), white ? B_PAWN : W_PAWN);
                } else if (isCapture) {
                    ASSERT_EQ(moveCaptured(m), b.pieceAt(to)) << describe(m);
                    ASSERT_NE(b.pieceAt(to), 0);
                    ASSERT_NE(colourOf(b.pieceAt(to)) == WHITE, white);
                } else {
                    ASSERT_EQ(moveCaptured(m), 0);
                    ASSERT_EQ(b.pieceAt(to), 0) << describe(m);
                }
                if (!(m & PRO)) {
                    ASSERT_EQ(movePromotion(m), 0);
                }
                // Right bits: king moves, moves from a corner, captures on a corner; only rights held.
                Move rights = 0;
                // The corner part looks at squares, not at the piece. It agrees with cornerBits
                // only while a held right means that the rook still stands on its corner, so a
                // sample position with another piece on h1 and K in its rights would fail here.
                if ((b.flags & CASTLE_WHITE_KINGSIDE) && (p == W_KING || from == 56 || (isCapture && to == 56)))
                    rights |= CWK;
                if ((b.flags & CASTLE_WHITE_QUEENSIDE) && (p == W_KING || from == 63 || (isCapture && to == 63)))
                    rights |= CWQ;
                if ((b.flags & CASTLE_BLACK_KINGSIDE) && (p == B_KING || from == 0 || (isCapture && to == 0)))
                    rights |= CBK;
                if ((b.flags & CASTLE_BLACK_QUEENSIDE) && (p == B_KING || from == 7 || (isCapture && to == 7)))
                    rights |= CBQ;
                ASSERT_EQ(m & (CWK | CWQ | CBK | CBQ), rights) << text << " ply " << ply << " " << describe(m);
            }
            // Must come before the random choice, which needs at least one move to pick from.
            if (all.empty()) break;
            b.doMove(all[rng.next(static_cast<unsigned>(all.size()))]);
            // The walk picks from moves not tested for legality, so a king may just have been
            // captured. It ends there, as later positions would lack a king.
            if (b.whiteKing() == 0 || b.blackKing() == 0) break;
        }
    }
}

// The generation rules written out square by square, for comparison over many positions; in
// plain numbers, as they are written.
int at(const Board& b, int s) { return b.pieceAt(static_cast<Square>(s)); }
Colour colour(bool white) { return white ? WHITE : BLACK; }

// Gives the right bits a move clears through the piece that moves: both held rights for a king,
// one for a rook leaving its own corner. With only K held, a rook on 56 gives CWK and one on 63
// gives 0. Rights lost by a capture on the other side's corner are added later, in referenceMoves.
Move cornerBits(int p, int s, int flags) {
    Move m = 0;
    if (p == W_KING) {
        if (flags & CASTLE_WHITE_KINGSIDE) m |= CWK;
        if (flags & CASTLE_WHITE_QUEENSIDE) m |= CWQ;
    } else if (p == B_KING) {
        if (flags & CASTLE_BLACK_KINGSIDE) m |= CBK;
        if (flags & CASTLE_BLACK_QUEENSIDE) m |= CBQ;
    } else if (p == W_ROOK) {
        if (s == 56 && (flags & CASTLE_WHITE_KINGSIDE)) m |= CWK;
        if (s == 63 && (flags & CASTLE_WHITE_QUEENSIDE)) m |= CWQ;
    } else if (p == B_ROOK) {
        if (s == 0 && (flags & CASTLE_BLACK_KINGSIDE)) m |= CBK;
        if (s == 7 && (flags & CASTLE_BLACK_QUEENSIDE)) m |= CBQ;
    }
    return m;
}

// Finds the squares a piece reaches with sliders stopped by pieces of either colour. It does not
// sort targets by owner: referenceMoves masks the set with the enemy's pieces for captures and
// with the empty squares for quiet moves. Pawns have their own code there and would get 0 here.
U64 pieceTargets(const Board& b, int p, int s) {
    const U64 occ = b.occupied[WHITE] | b.occupied[BLACK];
    switch (kindOf(static_cast<Piece>(p))) {
        case KNIGHT: return refLeaper(s, false);
        case BISHOP: return refA8h1Dir(s, occ) | refA1h8Dir(s, occ);
        case ROOK: return refRank(s, occ) | refFile(s, occ);
        case QUEEN: return refA8h1Dir(s, occ) | refA1h8Dir(s, occ) | refRank(s, occ) | refFile(s, occ);
        case KING: return refLeaper(s, true);
        default: break;
    }
    return 0;
}

// Builds the expected list in two passes over the squares from 63 down, captures first and quiet
// moves second. The order is part of the answer, since the caller compares the lists position by
// position. Castling is decided from refAttacked, so the attack code under test has no part in it.
std::vector<Move> referenceMoves(const Board& b) {
    const bool white = b.flags & WHITE_TO_MOVE;
    // Indexing by a bool relies on WHITE being 1 and BLACK being 0.
    const U64 own = b.occupied[white], opp = b.occupied[!white];
    const U64 occ = own | opp;
    const int flags = b.flags, h = b.enPassantStack.back();
    const int pawn = white ? W_PAWN : B_PAWN, theirPawn = white ? B_PAWN : W_PAWN;
    const Kind promos[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
    std::vector<Move> caps;
    for (int s = 63; s >= 0; --s) {
        if (!(own & bit(s))) continue;
        // The column c is 0 on the h-file and 7 on the a-file, as squares count from h8 = 0 to a1
        // = 63.
        const int p = at(b, s), c = s & 7;
        if (p == pawn) {
            // t1 is the diagonal towards the a-file and t2 the one towards the h-file. t1 is two
            // higher for both colours, so trying it first keeps targets descending: a white pawn
            // on 27 tries 20, then 18.
            const int t1 = white ? s - 7 : s + 9, t2 = white ? s - 9 : s + 7;
            const bool promotes = white ? s <= 15 : s >= 48;
            for (int k = 0; k < 2; ++k) {
                const int t = k == 0 ? t1 : t2;
                // The column test comes first so that a wrapped target is not looked up: a white
                // pawn on a7 = 15 has t1 = 8, which is h7.
                if ((k == 0 ? c == 7 : c == 0) || !(opp & bit(t))) continue;
                const Move base = W(p, s, t, at(b, t), 0, CAP);
                if (!promotes) caps.push_back(base);
                // With promotes in the condition the loop body is skipped for an ordinary capture,
                // which was added just above. The promoted piece goes into the word from bit 16
                // up.
                for (int q = 0; promotes && q < 4; ++q)
                    caps.push_back(base | PRO | (Move(pieceOf(colour(white), promos[q])) << 16));
            }
            // A zero byte means no en passant and has to be excluded first. A white pawn on g6 =
            // 17 would otherwise match 17 - 17 = 0 and gain a capture on h7.
            if (h != 0) {
                if (c != 7 && h == (white ? s - 15 : s + 17)) caps.push_back(W(p, s, t1, theirPawn, 0, CAP | EP));
                if (c != 0 && h == (white ? s - 17 : s + 15)) caps.push_back(W(p, s, t2, theirPawn, 0, CAP | EP));
            }
            continue;
        }
        const U64 targets = pieceTargets(b, p, s) & opp;
        for (int t = 63; t >= 0; --t)
            if (targets & bit(t)) caps.push_back(W(p, s, t, at(b, t), 0, CAP) | cornerBits(p, s, flags));
    }
    // Adds the rights of the side that loses a piece on its corner. Done after the scan so that
    // pawn, promotion and piece captures are treated alike; the bits join those from cornerBits,
    // as when a rook on a8 takes the rook on a1.
    for (Move& m : caps) {
        const int to = moveTo(m);
        if (white && to == 0 && (flags & CASTLE_BLACK_KINGSIDE)) m |= CBK;
        if (white && to == 7 && (flags & CASTLE_BLACK_QUEENSIDE)) m |= CBQ;
        if (!white && to == 56 && (flags & CASTLE_WHITE_KINGSIDE)) m |= CWK;
        if (!white && to == 63 && (flags & CASTLE_WHITE_QUEENSIDE)) m |= CWQ;
    }
    std::vector<Move> all = caps;
    for (int s = 63; s >= 0; --s) {
        if (!(own & bit(s))) continue;
        const int p = at(b, s);
        if (p == pawn) {
            const int step = white ? -8 : 8;
            const bool promotes = white ? s <= 15 : s >= 48;
            const bool home = white ? s >= 48 : s <= 15;
            // A blocked first square ends the pawn's quiet moves, so the double step below need
            // test only the second square. No pawn may stand on its last rank here, because s +
            // step would then leave 0 to 63.
            if (occ & bit(s + step)) continue;
            if (promotes) {
                for (Kind q : promos) all.push_back(W(p, s, s + step, 0, pieceOf(colour(white), q), PRO));
                continue;
            }
            all.push_back(W(p, s, s + step));
            if (home && !(occ & bit(s + 2 * step))) all.push_back(W(p, s, s + 2 * step));
            continue;
        }
        U64 targets = pieceTargets(b, p, s) & ~occ;
        // The flags alone are not enough: a position text may grant rights with the king
        // elsewhere, and then no castling is added.
        if ((p == W_KING && s == 59) || (p == B_KING && s == 3)) {
            const U64 attacked = refAttacked(b, !white);
            const int k = white ? CASTLE_WHITE_KINGSIDE : CASTLE_BLACK_KINGSIDE;
            const int q = white ? CASTLE_WHITE_QUEENSIDE : CASTLE_BLACK_QUEENSIDE;
            // For White, f1 = 58 and g1 = 57 must be empty, and e1, f1 and g1 must not be
            // attacked.
            if ((flags & k) && !(occ & bit(s - 1)) && !(occ & bit(s - 2)) &&
                !(attacked & (bit(s) | bit(s - 1) | bit(s - 2))))
                targets |= bit(s - 2);
            // The queenside has three squares to be empty, 60, 61 and 62 for White, but attacks
            // matter only on 59, 60 and 61. The king does not cross b1 = 62, so an attack there
            // does not prevent castling.
            if ((flags & q) && !(occ & (bit(s + 1) | bit(s + 2) | bit(s + 3))) &&
                !(attacked & (bit(s) | bit(s + 1) | bit(s + 2))))
                targets |= bit(s + 2);
        }
        // Castling squares were merged into the set beforehand, so this one loop puts them in
        // target order and gives them the king's right bits.
        for (int t = 63; t >= 0; --t)
            if (targets & bit(t)) all.push_back(W(p, s, t) | cornerBits(p, s, flags));
    }
    return all;
}

TEST(FullList, MatchesTheRulesOverRandomWalks) {
    Lcg rng(8);
    int positions = 0;
    for (const char* text : samplePositions()) {
        for (int walk = 0; walk < 4; ++walk) {
            Board b = fen(text);
            for (int ply = 0; ply < 80; ++ply) {
                MoveList l;
                generateMoves(tables(), b, l);
                ASSERT_EQ(describeAll(l), describeAll(referenceMoves(b))) << text << " walk " << walk << " ply " << ply;
                ++positions;
                // Walk along legal moves so that castling and en passant chances last.
                std::vector<Move> legal;
                for (Move m : l) {
                    // The legality test looks at the position after the move, so each move is
                    // made, tested and taken back before the next one.
                    b.doMove(m);
                    if (legalAfterMove(tables(), b)) legal.push_back(m);
                    b.undoMove(m);
                }
                // Mate or stalemate ends the walk, and the random choice below needs a non-empty
                // list.
                if (legal.empty()) break;
                b.doMove(legal[rng.next(static_cast<unsigned>(legal.size()))]);
            }
        }
    }
    // Walks can stop early, so this makes sure enough positions were really compared for the test
    // to mean something.
    EXPECT_GT(positions, 1500);
}

// The captures one piece at a time: every call of next gives the captures of exactly one piece
// (none only at the end), and the calls together give generateCaptures' list, word for word.
template <Colour Us>
std::vector<Move> capturesPieceByPiece(const Board& b, int& split) {
    std::vector<Move> l;
    const AttackTables* t = &tables();
    // This local name hides the captures helper above for the rest of the function.
    PieceCaptures<Us> captures(t, b);
    Move batch[kMaxPieceCaptures];
    // The count returned by next doubles as the loop condition, so a return of 0 before the last
    // piece would cut the list short and show up in the caller's comparison.
    while (const int n = captures.next(batch)) {
        for (int i = 0; i < n; ++i) EXPECT_EQ(moveFrom(batch[0]), moveFrom(batch[i])) << "one piece per call";
        // Counts the batches that follow an earlier one in the same position, that is, the times a
        // list was really put together from more than one piece.
        split += !l.empty();
        l.insert(l.end(), batch, batch + n);
    }
    // Asks once more after the end, since a caller may call next again and must get 0, not a
    // restart.
    EXPECT_EQ(0, captures.next(batch)) << "stays at the end";
    return l;
}

TEST(Captures, OnePieceAtATimeGivesTheSameList) {
    Lcg rng(14);
    int split = 0;
    for (const char* text : samplePositions()) {
        for (int walk = 0; walk < 4; ++walk) {
            Board b = fen(text);
            for (int ply = 0; ply < 80; ++ply) {
                // The side is a template parameter, so it is chosen here from the side to move;
                // the other instance would not match the list from captures.
                const std::vector<Move> l = b.whiteToMove() ? capturesPieceByPiece<WHITE>(b, split)
                                                            : capturesPieceByPiece<BLACK>(b, split);
                ASSERT_EQ(describeAll(l), describeAll(captures(b))) << text << " ply " << ply;
                MoveList all;
                generateMoves(tables(), b, all);
                if (all.empty()) break;
                b.doMove(all[rng.next(static_cast<unsigned>(all.size()))]);
                // These walks also use moves not tested for legality, so they stop once a king has
                // been taken.
                if (!b.whiteKing() || !b.blackKing()) break;
            }
        }
    }
    // Without enough positions where several pieces can capture, the piece-by-piece order would
    // hardly be tested.
    EXPECT_GT(split, 100);
}

}  // namespace
