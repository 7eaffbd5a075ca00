// Static evaluation: material and piece-square tables, from White's point of view.
#pragma once
#include <cstdint>

#include "board/bittables.h"
#include "board/board.h"

namespace pel {

class Evaluator {
public:
    virtual std::int32_t evaluate(const Board& board) = 0;

protected:
    ~Evaluator() = default;
};

class ZivEvaluator final : public Evaluator {
public:
    ZivEvaluator();
    ~ZivEvaluator();
    ZivEvaluator(const ZivEvaluator&) = delete;
    ZivEvaluator& operator=(const ZivEvaluator&) = delete;

    std::int32_t evaluate(const Board& board) override;

    // Material plus square bonus of one piece code on one square (White positive), 0 for EMPTY.
    static std::int32_t pieceValue(int code, int square);

private:
    const BitTables& bitTables;
    const U64* masks;
    AttackTables* attackTables;  // built with the evaluator; no term reads it
};

extern const std::int32_t w_pawn_table[64];
extern const std::int32_t b_pawn_table[64];
extern const std::int32_t knight_table[64];
extern const std::int32_t bishop_table[64];
extern const std::int32_t w_king_table[64];
extern const std::int32_t b_king_table[64];

}  // namespace pel
