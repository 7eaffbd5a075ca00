// Static evaluation: material and piece-square tables, from White's point of view.
#pragma once
#include <cstdint>

#include "board/bittables.h"
#include "board/board.h"
#include "eval/tables.h"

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

    // The Board keeps the material and square sums of its pawns, knights, bishops, rooks and
    // queens up to date in make and unmake; only the two king terms are looked up here.
    std::int32_t evaluate(const Board& board) override;
    // The same score summed over every piece of the board.
    std::int32_t evaluateFromScratch(const Board& board) const;


private:
    const BitTables& bitTables;
    const U64* masks;
    AttackTables* attackTables;  // built with the evaluator; no term reads it
};

}  // namespace pel
