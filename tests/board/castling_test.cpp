// The castling table and the rights a move clears.
#include <string>

#include "board/castling.h"
#include "board/unit_support.h"

using namespace pel;
using namespace unit;

namespace {

// Each castling worked out from its squares: the king goes two files towards its rook, the rook
// lands on the square the king crosses, the squares between king and rook must be empty, and the
// king's three squares must be safe.
TEST(Castling, RulesFollowFromTheSquares) {
    struct Case {
        int right;
        Move clears;
        Colour colour;
        bool kingside;
    } cases[] = {
        {CASTLE_WHITE_KINGSIDE, CLEARS_WHITE_KINGSIDE, WHITE, true},
        {CASTLE_WHITE_QUEENSIDE, CLEARS_WHITE_QUEENSIDE, WHITE, false},
        {CASTLE_BLACK_KINGSIDE, CLEARS_BLACK_KINGSIDE, BLACK, true},
        {CASTLE_BLACK_QUEENSIDE, CLEARS_BLACK_QUEENSIDE, BLACK, false},
    };
    for (const Case& k : cases) {
        const std::string rank = k.colour == WHITE ? "1" : "8";
        const auto at = [&](char file) { return sq((std::string(1, file) + rank).c_str()); };
        const int step = k.kingside ? 1 : -1;  // towards the h-file or the a-file
        const char rookFile = k.kingside ? 'h' : 'a';
        U64 between = 0;
        for (char f = static_cast<char>('e' + step); f != rookFile; f = static_cast<char>(f + step))
            between |= bit(at(f));
        const Castling* c = nullptr;
        for (const Castling& candidate : kCastlings)
            if (candidate.right == k.right) c = &candidate;
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(name(c->rookFrom));
        EXPECT_EQ(c->clears, k.clears);
        EXPECT_EQ(c->kingside, k.kingside);
        EXPECT_EQ(c->king, k.colour == WHITE ? W_KING : B_KING);
        EXPECT_EQ(c->rook, k.colour == WHITE ? W_ROOK : B_ROOK);
        EXPECT_EQ(c->kingFrom, at('e'));
        EXPECT_EQ(c->kingTo, at(static_cast<char>('e' + 2 * step)));
        EXPECT_EQ(c->rookFrom, at(rookFile));
        EXPECT_EQ(c->rookTo, at(static_cast<char>('e' + step)));
        EXPECT_EQ(c->mustBeEmpty, between);
        EXPECT_EQ(c->mustBeSafe,
                  bit(at('e')) | bit(at(static_cast<char>('e' + step))) | bit(at(static_cast<char>('e' + 2 * step))));
        EXPECT_EQ(castlingOf(k.colour, c->kingFrom, c->kingTo), c);
        EXPECT_EQ(castlingOf(~k.colour, c->kingFrom, c->kingTo), nullptr);
        EXPECT_EQ(castlingOf(k.colour, c->kingFrom, c->rookTo), nullptr);
    }
    EXPECT_EQ(castlingsOf(WHITE)[0].right, CASTLE_WHITE_KINGSIDE);
    EXPECT_EQ(castlingsOf(BLACK)[0].right, CASTLE_BLACK_KINGSIDE);
}

TEST(Castling, RightsAMoveClears) {
    const Move WK = CLEARS_WHITE_KINGSIDE, WQ = CLEARS_WHITE_QUEENSIDE, BK = CLEARS_BLACK_KINGSIDE,
               BQ = CLEARS_BLACK_QUEENSIDE;
    struct Case {
        const char* what;
        const char* position;
        Piece piece;
        const char *from, *to;
        Move want;
    } cases[] = {
        {"king step", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", W_KING, "e1", "f1", WK | WQ},
        {"castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", W_KING, "e1", "c1", WK | WQ},
        {"kingside rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", W_ROOK, "h1", "h5", WK},
        {"queenside rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", W_ROOK, "a1", "b1", WQ},
        {"rook takes rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", W_ROOK, "h1", "h8", WK | BK},
        {"black rook takes rook", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", B_ROOK, "a8", "a1", BQ | WQ},
        {"black king", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", B_KING, "e8", "d7", BK | BQ},
        {"other pieces clear nothing", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", W_KNIGHT, "b1", "c3", 0},
        {"rights not held", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", W_ROOK, "a1", "a5", 0},
        {"only the held one", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", W_KING, "e1", "d1", WK},
        {"no rights", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", W_KING, "e1", "d1", 0},
        // The king's rule goes by the piece: a set-up may give rights to a king off its square.
        {"king off its square", "r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", W_KING, "d1", "c2", WK | WQ},
        {"capture on a corner", "r3k2r/8/8/8/8/8/6B1/R3K2R w KQkq - 0 1", W_BISHOP, "g2", "a8", BQ},
    };
    for (const Case& c : cases) {
        const Board b = fen(c.position);
        ASSERT_EQ(b.pieceAt(sq(c.from)), c.piece) << c.what;
        EXPECT_EQ(rightsClearedBy(c.piece, sq(c.from), sq(c.to), b.flags), c.want) << c.what;
        // A quiet move clears what it clears by leaving its square.
        if (b.pieceAt(sq(c.to)) == EMPTY) {
            EXPECT_EQ(rightsClearedLeaving(c.piece, sq(c.from), b.flags), c.want) << c.what;
        }
    }
}

// The word's right bits and the flags' rights translate into each other for every set of rights.
TEST(Castling, WordBitsAndFlagsAgree) {
    const struct {
        int right;
        Move bit;
    } pairs[] = {{CASTLE_WHITE_KINGSIDE, CLEARS_WHITE_KINGSIDE},
                 {CASTLE_WHITE_QUEENSIDE, CLEARS_WHITE_QUEENSIDE},
                 {CASTLE_BLACK_KINGSIDE, CLEARS_BLACK_KINGSIDE},
                 {CASTLE_BLACK_QUEENSIDE, CLEARS_BLACK_QUEENSIDE}};
    for (int set = 0; set < 16; ++set) {
        int flags = WHITE_TO_MOVE | 5;  // side and en passant bits are no rights
        Move bits = CAPTURE;
        for (int i = 0; i < 4; ++i)
            if (set & (1 << i)) {
                flags |= pairs[i].right;
                bits |= pairs[i].bit;
            }
        EXPECT_EQ(heldRightBits(flags), bits & CLEARS_ANY) << set;
        EXPECT_EQ(rightsOfWord(bits), flags & CASTLE_ANY) << set;
    }
}

}  // namespace
