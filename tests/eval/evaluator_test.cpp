// Static evaluation: material and piece-square tables, White's point of view.
#include "board/unit_support.h"
#include "eval/evaluator.h"
#include "movegen/generate.h"

using namespace pel;
using namespace unit;

namespace {

// The tables as drawn: first row rank 8, each row from file a to file h.
// clang-format off
const int kWPawn[8][8] = {
    { 0,  0,  0,  0,  0,  0,  0,  0},
    { 5, 10, 15, 20, 20, 15, 10,  5},
    { 4,  8, 12, 16, 16, 12,  8,  4},
    { 3,  6,  9, 12, 12,  9,  6,  3},
    { 2,  4,  6,  8,  8,  6,  4,  2},
    { 1,  2,  3,  4,  4,  3,  2,  1},
    {10, 10, 10, -5, -5,  0,  0,  0},
    { 0,  0,  0,  0,  0,  0,  0,  0},
};
// The rows read the same from top to bottom and from bottom to top, as in the bishop table below.
// That is why reference() can read both tables with at() for either colour. An edit that breaks
// this symmetry would need atMirrored() for the black pieces.
const int kKnight[8][8] = {
    {-10,  -5,  -5,  -5,  -5,  -5,  -5, -10},
    { -5,   0,   0,   3,   3,   0,   0,  -5},
    { -5,   0,   5,   5,   5,   5,   0,  -5},
    { -5,   0,   5,  10,  10,   5,   0,  -5},
    { -5,   0,   5,  10,  10,   5,   0,  -5},
    { -5,   0,   5,   5,   5,   5,   0,  -5},
    { -5,   0,   0,   3,   3,   0,   0,  -5},
    {-10,  -5,  -5,  -5,  -5,  -5,  -5, -10},
};
const int kBishop[8][8] = {
    {-5, -5, -5, -5, -5, -5, -5, -5},
    {-5, 10,  5, 10, 10,  5, 10, -5},
    {-5,  5,  3, 12, 12,  3,  5, -5},
    {-5,  3, 12,  3,  3, 12,  3, -5},
    {-5,  3, 12,  3,  3, 12,  3, -5},
    {-5,  5,  3, 12, 12,  3,  5, -5},
    {-5, 10,  5, 10, 10,  5, 10, -5},
    {-5, -5, -5, -5, -5, -5, -5, -5},
};
// Unlike the knight and bishop tables this one depends on colour: the home rank is worth 0 to 10
// and the far rank down to -89. Its last row is also uneven from left to right (c1 is 4, f1 is 7),
// so a swap of files in the lookup would show up.
const int kWKing[8][8] = {
    {-55, -55, -89, -89, -89, -89, -55, -55},
    {-34, -34, -55, -55, -55, -55, -34, -34},
    {-21, -21, -34, -34, -34, -34, -21, -21},
    {-13, -13, -21, -21, -21, -21, -13, -13},
    { -8,  -8, -13, -13, -13, -13,  -8,  -8},
    { -5,  -5,  -8,  -8,  -8,  -8,  -5,  -5},
    { -3,  -3,  -5,  -5,  -5,  -5,  -3,  -3},
    {  2,  10,   4,   0,   0,   7,  10,   2},
};
// clang-format on

// Square index -> drawn cell; the black tables are the white ones upside down.
int at(const int t[8][8], int s) { return t[s >> 3][7 - (s & 7)]; }
// Flips the row only and keeps the file. A black pawn on e7 is square 11, row 1, which becomes row
// 6, column 4, and reads -5, the same as a white pawn on e2.
int atMirrored(const int t[8][8], int s) { return t[7 - (s >> 3)][7 - (s & 7)]; }

// Second, independent calculation of the score, taken square by square from the drawn tables, with
// White's pieces added and Black's subtracted. Kings add a square value but no material.
int reference(const Board& b) {
    int score = 0;
    for (Square s = H8; s <= A1; ++s) {
        switch (b.pieceAt(s)) {
            case W_PAWN: score += 100 + at(kWPawn, s); break;
            case W_KNIGHT: score += 300 + at(kKnight, s); break;
            case W_BISHOP: score += 300 + at(kBishop, s); break;
            case W_ROOK: score += 500; break;
            case W_QUEEN: score += 1000; break;
            case W_KING: score += at(kWKing, s); break;
            case B_PAWN: score -= 100 + atMirrored(kWPawn, s); break;
            case B_KNIGHT: score -= 300 + at(kKnight, s); break;
            case B_BISHOP: score -= 300 + at(kBishop, s); break;
            case B_ROOK: score -= 500; break;
            case B_QUEEN: score -= 1000; break;
            case B_KING: score -= atMirrored(kWKing, s); break;
            default: break;
        }
    }
    return score;
}

// One evaluator is built on first use and shared by the tests, so the expected scores hold only if
// evaluate() carries nothing over from one position to the next.
ZivEvaluator& evaluator() {
    static ZivEvaluator e;
    return e;
}

Board kingsAnd(Piece code, Square s) {
    // Kings on e1 and e8 score 0; moved aside (d1 and d8, also 0) when s is one of those squares.
    Board b = fen("8/8/8/8/8/8/8/8 w - - 0 1");
    // Both kings move aside together even if only one square is taken. All four king squares score
    // 0, so the total stays that of the added piece.
    const bool clash = s == sq("e1") || s == sq("e8");
    b.addPiece(W_KING, clash ? sq("d1") : sq("e1"));
    b.addPiece(B_KING, clash ? sq("d8") : sq("e8"));
    b.addPiece(code, s);
    return b;
}

TEST(Evaluation, StartPositionIsZero) {
    Board b;
    EXPECT_EQ(evaluator().evaluate(b), 0);
    // Squares count from h8 = 0 along each rank towards file a: e2 is 6 * 8 + 3 = 51 and e4 is 4 *
    // 8 + 3 = 35.
    b.doMove(W(W_PAWN, 51, 35));
    EXPECT_EQ(evaluator().evaluate(b), 8 + 5);  // e2 cost 5, e4 earns 8
}

TEST(Evaluation, PawnOnE4EitherSideToMove) {
    EXPECT_EQ(evaluator().evaluate(fen("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1")), 108);
    // Black to move gives the same +108, because the score is not negated for the side to move.
    EXPECT_EQ(evaluator().evaluate(fen("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1")), 108);
}

TEST(Evaluation, ListedSquareValues) {
    // clang-format off
    struct Case {
        Piece code;
        const char* square;
        // Material plus square value, negative for a black piece. The white pawn on e7 reads row
        // 1, column 4, which is 20, so 120; a black pawn on e2 mirrors to the same cell and gives
        // -120.
        int want;
    } cases[] = {
        {W_PAWN,   "a2",  110},
        {W_PAWN,   "b2",  110},
        {W_PAWN,   "c2",  110},
        {W_PAWN,   "d2",   95},
        {W_PAWN,   "e2",   95},
        {W_PAWN,   "f2",  100},
        {W_PAWN,   "g2",  100},
        {W_PAWN,   "h2",  100},
        {B_PAWN,   "a7", -110},
        {B_PAWN,   "b7", -110},
        {B_PAWN,   "c7", -110},
        {B_PAWN,   "d7",  -95},
        {B_PAWN,   "h7", -100},
        {W_PAWN,   "e7",  120},
        {B_PAWN,   "e2", -120},
        {W_KNIGHT, "d4",  310},
        {W_KNIGHT, "a1",  290},
        {B_KNIGHT, "h8", -290},
        {W_BISHOP, "c4",  312},
        {B_BISHOP, "b7", -310},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(evaluator().evaluate(kingsAnd(c.code, sq(c.square))), c.want) << c.code << " on " << c.square;
}

TEST(Evaluation, KingSquares) {
    // clang-format off
    struct Case {
        const char* text;
        // White's king value minus Black's. With the white king on d8 (-89) and the black one on
        // g1 (mirrored to g8, -55), the result is -89 + 55 = -34.
        int want;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/6K1 w - - 0 1", 10},
        {"4k3/8/8/8/8/8/8/1K6 w - - 0 1", 10},
        {"4k3/8/8/8/8/8/8/5K2 w - - 0 1", 7},
        {"4k3/8/8/8/8/8/8/2K5 w - - 0 1", 4},
        {"3K4/8/8/8/8/8/8/6k1 w - - 0 1", -89 + 55},
        {"k3K3/8/8/8/8/8/8/8 w - - 0 1", -89 - 2},
        {"6k1/8/8/8/8/8/8/4K3 w - - 0 1", -10},
        {"8/8/8/8/8/8/8/2k1K3 w - - 0 1", 89},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(evaluator().evaluate(fen(c.text)), c.want) << c.text;
}

// Every table entry, both colours, against the drawn tables.
TEST(Evaluation, EveryPieceOnEverySquare) {
    const Board bare = kingsAnd(EMPTY, H8);
    for (Square s = H8; s <= A1; ++s) {
        // These are the squares kingsAnd() uses for its kings, so below this line they stand on e1
        // and e8 as on the bare board.
        if (s == sq("e1") || s == sq("e8") || s == sq("d1") || s == sq("d8")) continue;
        for (Piece code : {W_KNIGHT, W_BISHOP, W_ROOK, W_QUEEN, B_KNIGHT, B_BISHOP, B_ROOK, B_QUEEN}) {
            const Board b = kingsAnd(code, s);
            // Subtracting the bare board on both sides leaves only what the added piece
            // contributes.
            EXPECT_EQ(evaluator().evaluate(b) - evaluator().evaluate(bare), reference(b) - reference(bare))
                << code << " on " << name(s);
        }
        // Pawns are tried on ranks 2 to 7 only, since none can stand on the first or last rank.
        if ((s >> 3) != 0 && (s >> 3) != 7) {
            EXPECT_EQ(evaluator().evaluate(kingsAnd(W_PAWN, s)), 100 + at(kWPawn, s)) << name(s);
            EXPECT_EQ(evaluator().evaluate(kingsAnd(B_PAWN, s)), -100 - atMirrored(kWPawn, s)) << name(s);
        }
    }
    // Rooks and queens score the same everywhere.
    for (Square s = H8; s <= A1; ++s) {
        if (s == sq("e1") || s == sq("e8") || s == sq("d1") || s == sq("d8")) continue;
        EXPECT_EQ(evaluator().evaluate(kingsAnd(W_ROOK, s)), 500);
        EXPECT_EQ(evaluator().evaluate(kingsAnd(W_QUEEN, s)), 1000);
        EXPECT_EQ(evaluator().evaluate(kingsAnd(B_ROOK, s)), -500);
        EXPECT_EQ(evaluator().evaluate(kingsAnd(B_QUEEN, s)), -1000);
    }
    // Kings: white king over the board against a black king on a8 (value 2 for Black), and the reverse.
    for (Square s = H8; s <= A1; ++s) {
        // The other king already stands on one of these squares in each half. Kings may end up
        // side by side, which no real game allows, but only placement is scored here.
        if (s == sq("a8") || s == sq("h1")) continue;
        Board w = fen("8/8/8/8/8/8/8/8 w - - 0 1");
        w.addPiece(W_KING, s);
        w.addPiece(B_KING, sq("a8"));
        EXPECT_EQ(evaluator().evaluate(w), at(kWKing, s) - 2) << name(s);
        Board k = fen("8/8/8/8/8/8/8/8 w - - 0 1");
        k.addPiece(W_KING, sq("h1"));
        k.addPiece(B_KING, s);
        EXPECT_EQ(evaluator().evaluate(k), 2 - atMirrored(kWKing, s)) << name(s);
    }
}

// Swaps the colours and turns the board upside down: s ^ 56 flips the three row bits and keeps the
// file, so e2 (51) becomes e7 (11). The side to move is not carried over, which is harmless only
// while the score ignores it.
Board mirrored(const Board& b) {
    Board m = fen("8/8/8/8/8/8/8/8 w - - 0 1");
    for (Square s = H8; s <= A1; ++s) {
        const Piece p = b.pieceAt(s);
        if (p) m.addPiece(pieceOf(~colourOf(p), kindOf(p)), static_cast<Square>(s ^ 56));
    }
    return m;
}

// Along random walks: the drawn-table sum, the mirror negation, no side-to-move term, no change to the board.
TEST(Evaluation, RandomPositions) {
    const AttackTables& t = tables();
    // The fixed seed makes each run walk through the same positions, so a failure can be repeated.
    Lcg rng(4242);
    int checked = 0;
    for (const char* text : samplePositions()) {
        Board b = fen(text);
        for (int ply = 0; ply < 60; ++ply) {
            // The walk plays generated moves without a legality check, so a king can be left in
            // check and captured. It stops there, before evaluating a board that lacks a king.
            if (b.whiteKing() == 0 || b.blackKing() == 0) break;
            const Snapshot before(b);
            const int score = evaluator().evaluate(b);
            EXPECT_TRUE(sameState(before, Snapshot(b)));
            EXPECT_EQ(score, reference(b)) << text << " ply " << ply;
            EXPECT_EQ(evaluator().evaluate(mirrored(b)), -score) << text << " ply " << ply;
            Board other = b;
            // Toggles only the side to move on a copy, leaving the walk's own board as it was.
            other.flags ^= WHITE_TO_MOVE;
            EXPECT_EQ(evaluator().evaluate(other), score);
            ++checked;
            MoveList l;
            generateMoves(t, b, l);
            // Must come before the draw below, which needs at least one move to choose from.
            if (l.empty()) break;
            b.doMove(l[rng.next(static_cast<unsigned>(l.size()))]);
        }
    }
    // Guards against walks that end early and leave little tested. A start gives at most 60
    // positions, so passing takes at least two of them.
    EXPECT_GT(checked, 100);
}

}  // namespace
