// Piece kinds and colours, square names and the file and rank of a square.
#include <cctype>
#include <string>

#include "board/pieces.h"
#include "board/unit_support.h"

using namespace pel;

namespace {

TEST(Pieces, KindAndColourOfEveryCode) {
    const std::string letters = " PNBRQKpnbrqk";  // by piece code
    const std::string kinds = " PNBRQK";
    for (int i = W_PAWN; i <= B_KING; ++i) {
        const Piece code = static_cast<Piece>(i);
        const char letter = letters[static_cast<std::size_t>(code)];
        const Colour colour = std::isupper(static_cast<unsigned char>(letter)) ? WHITE : BLACK;
        const Kind kind =
            static_cast<Kind>(kinds.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))));
        EXPECT_EQ(colourOf(code), colour) << letter;
        EXPECT_EQ(~colourOf(code), colour == WHITE ? BLACK : WHITE) << letter;
        EXPECT_EQ(kindOf(code), kind) << letter;
        EXPECT_EQ(kindOf(code, colour), kind) << letter;
        EXPECT_EQ(pieceOf(colour, kind), code) << letter;
    }
    EXPECT_EQ(kindOf(EMPTY), NO_KIND);
}

TEST(Squares, NamesFilesAndRanks) {
    for (Square s = H8; s <= A1; ++s) {
        const std::string n = square_names[s];
        EXPECT_EQ(fileOf(s), n[0] - 'a') << n;
        EXPECT_EQ(rankOf(s), n[1] - '1') << n;
        EXPECT_EQ(relativeRank(WHITE, rankOf(s)), n[1] - '1') << n;
        EXPECT_EQ(relativeRank(BLACK, rankOf(s)), '8' - n[1]) << n;
        EXPECT_EQ(squareAt(fileOf(s), rankOf(s)), s) << n;
        EXPECT_EQ((fileBits(fileOf(s)) >> s) & 1, 1u) << n;
        EXPECT_EQ(__builtin_popcountll(fileBits(fileOf(s))), 8) << n;
    }
    const struct {
        int square;
        const char* name;
    } named[] = {{H8, "h8"}, {A8, "a8"}, {E8, "e8"}, {E4, "e4"}, {H1, "h1"}, {G1, "g1"}, {E1, "e1"}, {A1, "a1"}};
    for (const auto& c : named) EXPECT_STREQ(square_names[c.square], c.name);
    EXPECT_EQ(E4, 35);
    EXPECT_EQ(E1, 59);
}

// Each direction steps to the neighbouring square that its name says, from a square in the
// middle of the board; a pawn steps towards the other side's first rank.
TEST(Squares, DirectionsStepToTheirNeighbour) {
    const struct {
        Direction d;
        int files, ranks;  // towards h and towards rank 8
    } steps[] = {{NORTH, 0, 1},      {SOUTH, 0, -1},      {EAST, 1, 0},        {WEST, -1, 0},
                 {NORTH_EAST, 1, 1}, {NORTH_WEST, -1, 1}, {SOUTH_EAST, 1, -1}, {SOUTH_WEST, -1, -1}};
    for (const auto& step : steps) {
        const Square to = D4 + step.d;
        EXPECT_EQ(fileOf(to), FILE_D + step.files) << step.d;
        EXPECT_EQ(rankOf(to), RANK_4 + step.ranks) << step.d;
        EXPECT_EQ(to - step.d, D4) << step.d;
    }
    EXPECT_EQ(E2 + pawnPush(WHITE), E3);
    EXPECT_EQ(E7 + pawnPush(BLACK), E6);
}

}  // namespace
