#include "eval/evaluator.h"

#include "board/square_tables.h"

namespace pel {

ZivEvaluator::ZivEvaluator() : bitTables(BitTables::instance()), masks(bitTables.masks) {}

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

std::int32_t ZivEvaluator::evaluateFromScratch(const Board& b) const {
    std::int32_t score = 0;
    score += sumTable(b.w_pawn, w_pawn_table, material_value[PAWN], masks);
    score += sumTable(b.w_knight, knight_table, material_value[KNIGHT], masks);
    score += sumTable(b.w_bishop, bishop_table, material_value[BISHOP], masks);
    score += material_value[ROOK] * count(b.w_rook) + material_value[QUEEN] * count(b.w_queen);
    score -= sumTable(b.b_pawn, b_pawn_table, material_value[PAWN], masks);
    score -= sumTable(b.b_knight, knight_table, material_value[KNIGHT], masks);
    score -= sumTable(b.b_bishop, bishop_table, material_value[BISHOP], masks);
    score -= material_value[ROOK] * count(b.b_rook) + material_value[QUEEN] * count(b.b_queen);
    const U64 wk = b.w_occupied ^ b.w_pawn ^ b.w_knight ^ b.w_bishop ^ b.w_rook ^ b.w_queen;
    const U64 bk = b.b_occupied ^ b.b_pawn ^ b.b_knight ^ b.b_bishop ^ b.b_rook ^ b.b_queen;
    if (wk) score += w_king_table[highestBit(wk)];
    if (bk) score -= b_king_table[highestBit(bk)];
    return score;
}

}  // namespace pel
