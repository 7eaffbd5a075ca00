#include "eval/evaluator.h"

namespace pel {

// Square-index order: each row runs from h to a, rank 8 first.
const std::int32_t w_pawn_table[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      5,  10,  15,  20,  20,  15,  10,   5,
      4,   8,  12,  16,  16,  12,   8,   4,
      3,   6,   9,  12,  12,   9,   6,   3,
      2,   4,   6,   8,   8,   6,   4,   2,
      1,   2,   3,   4,   4,   3,   2,   1,
      0,   0,   0,  -5,  -5,  10,  10,  10,
      0,   0,   0,   0,   0,   0,   0,   0,
};
const std::int32_t b_pawn_table[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,  -5,  -5,  10,  10,  10,
      1,   2,   3,   4,   4,   3,   2,   1,
      2,   4,   6,   8,   8,   6,   4,   2,
      3,   6,   9,  12,  12,   9,   6,   3,
      4,   8,  12,  16,  16,  12,   8,   4,
      5,  10,  15,  20,  20,  15,  10,   5,
      0,   0,   0,   0,   0,   0,   0,   0,
};
const std::int32_t knight_table[64] = {
    -10,  -5,  -5,  -5,  -5,  -5,  -5, -10,
     -5,   0,   0,   3,   3,   0,   0,  -5,
     -5,   0,   5,   5,   5,   5,   0,  -5,
     -5,   0,   5,  10,  10,   5,   0,  -5,
     -5,   0,   5,  10,  10,   5,   0,  -5,
     -5,   0,   5,   5,   5,   5,   0,  -5,
     -5,   0,   0,   3,   3,   0,   0,  -5,
    -10,  -5,  -5,  -5,  -5,  -5,  -5, -10,
};
const std::int32_t bishop_table[64] = {
     -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5,
     -5,  10,   5,  10,  10,   5,  10,  -5,
     -5,   5,   3,  12,  12,   3,   5,  -5,
     -5,   3,  12,   3,   3,  12,   3,  -5,
     -5,   3,  12,   3,   3,  12,   3,  -5,
     -5,   5,   3,  12,  12,   3,   5,  -5,
     -5,  10,   5,  10,  10,   5,  10,  -5,
     -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5,
};
const std::int32_t w_king_table[64] = {
    -55, -55, -89, -89, -89, -89, -55, -55,
    -34, -34, -55, -55, -55, -55, -34, -34,
    -21, -21, -34, -34, -34, -34, -21, -21,
    -13, -13, -21, -21, -21, -21, -13, -13,
     -8,  -8, -13, -13, -13, -13,  -8,  -8,
     -5,  -5,  -8,  -8,  -8,  -8,  -5,  -5,
     -3,  -3,  -5,  -5,  -5,  -5,  -3,  -3,
      2,  10,   7,   0,   0,   4,  10,   2,
};
const std::int32_t b_king_table[64] = {
      2,  10,   7,   0,   0,   4,  10,   2,
     -3,  -3,  -5,  -5,  -5,  -5,  -3,  -3,
     -5,  -5,  -8,  -8,  -8,  -8,  -5,  -5,
     -8,  -8, -13, -13, -13, -13,  -8,  -8,
    -13, -13, -21, -21, -21, -21, -13, -13,
    -21, -21, -34, -34, -34, -34, -21, -21,
    -34, -34, -55, -55, -55, -55, -34, -34,
    -55, -55, -89, -89, -89, -89, -55, -55,
};

ZivEvaluator::ZivEvaluator()
    : bitTables(BitTables::instance()), masks(bitTables.masks), attackTables(new AttackTables()) {}

ZivEvaluator::~ZivEvaluator() { delete attackTables; }

std::int32_t ZivEvaluator::pieceValue(int code, int s) {
    switch (code) {
        case W_PAWN: return 100 + w_pawn_table[s];
        case W_KNIGHT: return 300 + knight_table[s];
        case W_BISHOP: return 300 + bishop_table[s];
        case W_ROOK: return 500;
        case W_QUEEN: return 1000;
        case W_KING: return w_king_table[s];
        case B_PAWN: return -(100 + b_pawn_table[s]);
        case B_KNIGHT: return -(300 + knight_table[s]);
        case B_BISHOP: return -(300 + bishop_table[s]);
        case B_ROOK: return -500;
        case B_QUEEN: return -1000;
        case B_KING: return -b_king_table[s];
        default: return 0;
    }
}

namespace {

inline std::int32_t sumTable(U64 b, const std::int32_t* table, std::int32_t base, const U64* masks) {
    std::int32_t sum = 0;
    while (b) {
        const int s = highestBit(b);
        b ^= masks[s];
        sum += base + table[s];
    }
    return sum;
}

inline std::int32_t count(U64 b) { return static_cast<std::int32_t>(__builtin_popcountll(b)); }

}  // namespace

std::int32_t ZivEvaluator::evaluate(const Board& b) {
    std::int32_t score = 0;
    score += sumTable(b.w_pawn, w_pawn_table, 100, masks);
    score += sumTable(b.w_knight, knight_table, 300, masks);
    score += sumTable(b.w_bishop, bishop_table, 300, masks);
    score += 500 * count(b.w_rook) + 1000 * count(b.w_queen);
    score -= sumTable(b.b_pawn, b_pawn_table, 100, masks);
    score -= sumTable(b.b_knight, knight_table, 300, masks);
    score -= sumTable(b.b_bishop, bishop_table, 300, masks);
    score -= 500 * count(b.b_rook) + 1000 * count(b.b_queen);
    const U64 wk = b.whiteKing();
    const U64 bk = b.blackKing();
    if (wk) score += w_king_table[highestBit(wk)];
    if (bk) score -= b_king_table[highestBit(bk)];
    return score;
}

}  // namespace pel
