// Pieces, their kinds and colours, and the squares by name.
#pragma once
#include <cstdint>

namespace pel {

// Piece codes: White 1..6, Black 7..12, each colour in kind order.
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
constexpr bool isWhite(int piece) { return piece <= W_KING; }
constexpr Kind kindOf(int piece) { return static_cast<Kind>(isWhite(piece) ? piece : piece - W_KING); }
// The kind of a piece of the colour `white`, which the caller knows: no colour test.
constexpr Kind kindOf(int piece, bool white) { return static_cast<Kind>(white ? piece : piece - W_KING); }
constexpr Piece pieceOf(bool white, Kind kind) { return static_cast<Piece>(white ? kind : kind + W_KING); }

// Index of a colour in per-colour arrays (Board::occupied): Black 0, White 1, as the `side` of
// attackedSquares, so that a bool `white` indexes them as it is.
enum Colour : int { BLACK = 0, WHITE = 1 };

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

constexpr int fileOf(int square) { return 7 - (square & 7); }
constexpr int rankOf(int square) { return 7 - (square >> 3); }
constexpr int squareAt(int file, int rank) { return 8 * (7 - rank) + (7 - file); }
constexpr std::uint64_t squareBit(int square) { return std::uint64_t(1) << square; }
constexpr std::uint64_t fileBits(int file) { return 0x0101010101010101ULL << (7 - file); }

}  // namespace pel
