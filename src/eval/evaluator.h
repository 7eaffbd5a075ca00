// Static evaluation: material and piece-square tables, from White's point of view. The tables are
// in board/square_tables.h, since the board keeps their sum as it makes and unmakes moves.
#pragma once
#include <cstdint>

#include "board/bittables.h"
#include "board/board.h"
#include "board/square_tables.h"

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
    ZivEvaluator(const ZivEvaluator&) = delete;
    ZivEvaluator& operator=(const ZivEvaluator&) = delete;

    // The Board keeps the material and square sums of its pawns, knights, bishops, rooks and
    // queens up to date in make and unmake; only the two king terms are looked up here.
    std::int32_t evaluate(const Board& board) override {
        std::int32_t score = board.psqScore;
        const U64 wk = board.whiteKing();
        const U64 bk = board.blackKing();
        if (wk) score += w_king_table[topBit(wk)];
        if (bk) score -= b_king_table[topBit(bk)];
        return score;
    }
    // The score after doMove(m), from the score `now` of the board before it, for a move that
    // leaves the king terms alone and whose square-table change the Board tells without making
    // it (Board::psqChangeOf); false for the other moves.
    // `us`: the side to move (us == board.sideToMove()), known to the caller.
    bool evaluateAfter(const Board& board, Move m, Colour us, std::int32_t now, std::int32_t& after) const {
        std::int32_t change;
        if (!board.psqChangeOf(m, us, change)) return false;
        after = now + change;
        return true;
    }
    // The same score summed over every piece of the board.
    std::int32_t evaluateFromScratch(const Board& board) const;

private:
    const BitTables& bitTables;
    const U64* masks;
};

}  // namespace pel
