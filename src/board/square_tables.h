// The evaluation's piece-square tables and material values, and their sum per piece and square.
// They live here, below the evaluation, because make and unmake keep that sum for every piece
// but the kings (Board::psqScore), and board/ includes nothing from the folders above it
// (tests/layers.py); the evaluation (eval/evaluator.h) adds the two king terms to the sum.
#pragma once
#include <cstdint>

#include "board/move.h"

namespace pel {

// White's tables, in square-index order: each row runs from h to a, rank 8 first. The knight and
// bishop tables serve both colours.
// clang-format off
inline constexpr std::int32_t w_pawn_table[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      5,  10,  15,  20,  20,  15,  10,   5,
      4,   8,  12,  16,  16,  12,   8,   4,
      3,   6,   9,  12,  12,   9,   6,   3,
      2,   4,   6,   8,   8,   6,   4,   2,
      1,   2,   3,   4,   4,   3,   2,   1,
      0,   0,   0,  -5,  -5,  10,  10,  10,
      0,   0,   0,   0,   0,   0,   0,   0,
};
inline constexpr std::int32_t knight_table[64] = {
    -10,  -5,  -5,  -5,  -5,  -5,  -5, -10,
     -5,   0,   0,   3,   3,   0,   0,  -5,
     -5,   0,   5,   5,   5,   5,   0,  -5,
     -5,   0,   5,  10,  10,   5,   0,  -5,
     -5,   0,   5,  10,  10,   5,   0,  -5,
     -5,   0,   5,   5,   5,   5,   0,  -5,
     -5,   0,   0,   3,   3,   0,   0,  -5,
    -10,  -5,  -5,  -5,  -5,  -5,  -5, -10,
};
inline constexpr std::int32_t bishop_table[64] = {
     -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5,
     -5,  10,   5,  10,  10,   5,  10,  -5,
     -5,   5,   3,  12,  12,   3,   5,  -5,
     -5,   3,  12,   3,   3,  12,   3,  -5,
     -5,   3,  12,   3,   3,  12,   3,  -5,
     -5,   5,   3,  12,  12,   3,   5,  -5,
     -5,  10,   5,  10,  10,   5,  10,  -5,
     -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5,
};
inline constexpr std::int32_t w_king_table[64] = {
    -55, -55, -89, -89, -89, -89, -55, -55,
    -34, -34, -55, -55, -55, -55, -34, -34,
    -21, -21, -34, -34, -34, -34, -21, -21,
    -13, -13, -21, -21, -21, -21, -13, -13,
     -8,  -8, -13, -13, -13, -13,  -8,  -8,
     -5,  -5,  -8,  -8,  -8,  -8,  -5,  -5,
     -3,  -3,  -5,  -5,  -5,  -5,  -3,  -3,
      2,  10,   7,   0,   0,   4,  10,   2,
};
// clang-format on

// A table seen from the other side of the board: rank 8 becomes rank 1 (s ^ 56 keeps the file
// and mirrors the rank). Black's pawn and king tables are White's, mirrored.
struct MirroredTable {
    std::int32_t v[64];
    constexpr explicit MirroredTable(const std::int32_t (&table)[64]) : v() {
        for (int s = 0; s < 64; ++s) v[s] = table[s ^ 56];
    }
};
inline constexpr MirroredTable kBlackPawnTable{w_pawn_table}, kBlackKingTable{w_king_table};
inline constexpr const std::int32_t (&b_pawn_table)[64] = kBlackPawnTable.v;
inline constexpr const std::int32_t (&b_king_table)[64] = kBlackKingTable.v;

// Material by kind; a king's worth is its square table alone.
inline constexpr std::int32_t material_value[7] = {0, 100, 300, 300, 500, 1000, 0};

// Material plus square bonus of one piece code on one square (White positive), 0 for EMPTY.
constexpr std::int32_t pieceSquareValue(Piece code, Square s) {
    switch (code) {
        case W_PAWN: return material_value[PAWN] + w_pawn_table[s];
        case W_KNIGHT: return material_value[KNIGHT] + knight_table[s];
        case W_BISHOP: return material_value[BISHOP] + bishop_table[s];
        case W_ROOK: return material_value[ROOK];
        case W_QUEEN: return material_value[QUEEN];
        case W_KING: return w_king_table[s];
        case B_PAWN: return -(material_value[PAWN] + b_pawn_table[s]);
        case B_KNIGHT: return -(material_value[KNIGHT] + knight_table[s]);
        case B_BISHOP: return -(material_value[BISHOP] + bishop_table[s]);
        case B_ROOK: return -material_value[ROOK];
        case B_QUEEN: return -material_value[QUEEN];
        case B_KING: return -b_king_table[s];
        default: return 0;
    }
}

// pieceSquareValue for codes 0..15, with 0 for the kings and for codes that are not pieces.
struct PieceSquareTable {
    std::int32_t v[16][64];
    constexpr PieceSquareTable() : v() {
        for (int code = 0; code < 16; ++code)
            for (int s = 0; s < 64; ++s)
                v[code][s] = (code == W_KING || code == B_KING)
                                 ? 0
                                 : pieceSquareValue(static_cast<Piece>(code), static_cast<Square>(s));
    }
};
inline constexpr PieceSquareTable piece_square_sum{};

}  // namespace pel
