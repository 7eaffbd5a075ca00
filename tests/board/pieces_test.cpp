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
    for (int code = W_PAWN; code <= B_KING; ++code) {
        const char letter = letters[static_cast<std::size_t>(code)];
        const bool white = std::isupper(static_cast<unsigned char>(letter)) != 0;
        const Kind kind =
            static_cast<Kind>(kinds.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))));
        EXPECT_EQ(isWhite(code), white) << letter;
        EXPECT_EQ(kindOf(code), kind) << letter;
        EXPECT_EQ(kindOf(code, white), kind) << letter;
        EXPECT_EQ(pieceOf(white, kind), code) << letter;
    }
    EXPECT_EQ(kindOf(EMPTY), NO_KIND);
}

TEST(Squares, NamesFilesAndRanks) {
    for (int s = 0; s < 64; ++s) {
        const std::string n = square_names[s];
        EXPECT_EQ(fileOf(s), n[0] - 'a') << n;
        EXPECT_EQ(rankOf(s), n[1] - '1') << n;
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

}  // namespace
