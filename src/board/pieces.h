// Colours, pieces and their kinds, squares, files, ranks and the directions between squares.
#pragma once
#include <cstdint>

namespace pel {

// The side a piece or a move belongs to; indexes per-colour arrays (Board::occupied).
enum Colour : int { BLACK = 0, WHITE = 1 };
constexpr Colour operator~(Colour c) { return static_cast<Colour>(c ^ WHITE); }

// Piece codes: White 1..6, Black 7..12, each colour in kind order. A move word's four-bit
// fields hold them; the codes 13..15 name no piece.
// clang-format off
enum Piece : int {
    EMPTY = 0,
    W_PAWN = 1, W_KNIGHT = 2, W_BISHOP = 3, W_ROOK = 4, W_QUEEN = 5, W_KING = 6,
    B_PAWN = 7, B_KNIGHT = 8, B_BISHOP = 9, B_ROOK = 10, B_QUEEN = 11, B_KING = 12
};
// clang-format on

// What a piece is whatever its colour; the value is the white piece's code.
enum Kind : int { NO_KIND = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

// For piece codes 1..12.
constexpr Colour colourOf(Piece piece) { return piece <= W_KING ? WHITE : BLACK; }
constexpr Kind kindOf(Piece piece) { return static_cast<Kind>(piece <= W_KING ? piece : piece - W_KING); }
// The kind of a piece of the colour `c`, which the caller knows: no colour test.
constexpr Kind kindOf(Piece piece, Colour c) { return static_cast<Kind>(c == WHITE ? piece : piece - W_KING); }
constexpr Piece pieceOf(Colour c, Kind kind) { return static_cast<Piece>(c == WHITE ? kind : kind + W_KING); }

// Square indices: each rank from the h-file to the a-file, rank 8 first.
// clang-format off
enum Square : int {
    H8, G8, F8, E8, D8, C8, B8, A8,
    H7, G7, F7, E7, D7, C7, B7, A7,
    H6, G6, F6, E6, D6, C6, B6, A6,
    H5, G5, F5, E5, D5, C5, B5, A5,
    H4, G4, F4, E4, D4, C4, B4, A4,
    H3, G3, F3, E3, D3, C3, B3, A3,
    H2, G2, F2, E2, D2, C2, B2, A2,
    H1, G1, F1, E1, D1, C1, B1, A1
};
// clang-format on
enum File : int { FILE_A, FILE_B, FILE_C, FILE_D, FILE_E, FILE_F, FILE_G, FILE_H };
enum Rank : int { RANK_1, RANK_2, RANK_3, RANK_4, RANK_5, RANK_6, RANK_7, RANK_8 };

// The step from a square to its neighbour: north is towards rank 8 (lower indices), west
// towards the a-file (higher indices).
enum Direction : int {
    NORTH = -8,
    SOUTH = 8,
    EAST = -1,
    WEST = 1,
    NORTH_EAST = NORTH + EAST,
    NORTH_WEST = NORTH + WEST,
    SOUTH_EAST = SOUTH + EAST,
    SOUTH_WEST = SOUTH + WEST
};
constexpr Direction operator+(Direction a, Direction b) { return static_cast<Direction>(int(a) + int(b)); }
constexpr Square operator+(Square s, Direction d) { return static_cast<Square>(int(s) + int(d)); }
constexpr Square operator-(Square s, Direction d) { return static_cast<Square>(int(s) - int(d)); }
constexpr Square& operator++(Square& s) { return s = static_cast<Square>(s + 1); }

// A pawn's step forward: towards rank 8 for White, rank 1 for Black.
constexpr Direction pawnPush(Colour c) { return c == WHITE ? NORTH : SOUTH; }

constexpr File fileOf(Square s) { return static_cast<File>(7 - (s & 7)); }
constexpr Rank rankOf(Square s) { return static_cast<Rank>(7 - (s >> 3)); }
constexpr Square squareAt(File file, Rank rank) { return static_cast<Square>(8 * (7 - rank) + (7 - file)); }
constexpr std::uint64_t squareBit(Square s) { return std::uint64_t(1) << s; }
constexpr std::uint64_t fileBits(File file) { return 0x0101010101010101ULL << (7 - file); }
// A rank as seen by the colour `c`: its own first rank is RANK_1.
constexpr Rank relativeRank(Colour c, Rank r) { return c == WHITE ? r : static_cast<Rank>(RANK_8 - r); }

}  // namespace pel
