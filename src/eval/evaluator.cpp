/*
 * Recomputes a position's score by walking its piece sets, White's terms minus Black's, where
 * evaluate in the header starts from the board's running sum. Rooks and queens count for material
 * alone, while the other kinds also get a value for their square. The board is only read.
 */
#include "eval/evaluator.h"

#include "board/square_tables.h"

namespace pel {

// masks is taken from bitTables, which is declared first and so is initialised first.
ZivEvaluator::ZivEvaluator() : bitTables(BitTables::instance()), masks(bitTables.masks) {}

namespace {

// Two set bits give 2 * base plus their two table entries; an empty set gives 0.
inline std::int32_t sumTable(U64 b, const std::int32_t* table, std::int32_t base, const U64* masks) {
    std::int32_t sum = 0;
    while (b) {
        const int s = highestBit(b);
        // Clears the square just counted, which is what ends the loop.
        b ^= masks[s];
        sum += base + table[s];
    }
    return sum;
}

inline std::int32_t count(U64 b) { return static_cast<std::int32_t>(__builtin_popcountll(b)); }

}  // namespace

std::int32_t ZivEvaluator::evaluateFromScratch(const Board& b) const {
    std::int32_t score = 0;
    score += sumTable(b.pieces[W_PAWN], w_pawn_table, material_value[PAWN], masks);
    score += sumTable(b.pieces[W_KNIGHT], knight_table, material_value[KNIGHT], masks);
    score += sumTable(b.pieces[W_BISHOP], bishop_table, material_value[BISHOP], masks);
    score += material_value[ROOK] * count(b.pieces[W_ROOK]) + material_value[QUEEN] * count(b.pieces[W_QUEEN]);
    score -= sumTable(b.pieces[B_PAWN], b_pawn_table, material_value[PAWN], masks);
    score -= sumTable(b.pieces[B_KNIGHT], knight_table, material_value[KNIGHT], masks);
    score -= sumTable(b.pieces[B_BISHOP], bishop_table, material_value[BISHOP], masks);
    score -= material_value[ROOK] * count(b.pieces[B_ROOK]) + material_value[QUEEN] * count(b.pieces[B_QUEEN]);
    // The kings: each colour's squares without its pawns to queens.
    U64 wk = b.occupied[WHITE], bk = b.occupied[BLACK];
    // XOR removes a kind because its squares all lie within the colour's occupied set.
    for (const Kind kind : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN}) {
        wk ^= b.pieces[pieceOf(WHITE, kind)];
        bk ^= b.pieces[pieceOf(BLACK, kind)];
    }
    // Without a king the set is empty and has no highest bit to look up.
    if (wk) score += w_king_table[highestBit(wk)];
    if (bk) score -= b_king_table[highestBit(bk)];
    return score;
}

}  // namespace pel
