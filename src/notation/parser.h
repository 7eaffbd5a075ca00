// Move text in coordinate notation (e2e4 in, e2-e4 out) and in standard algebraic notation.
#pragma once
#include <string>

#include "board/bittables.h"
#include "board/board.h"

namespace pel {

class MoveParser {
public:
    virtual Move parse(const char* text, const Board& board) = 0;
    virtual std::string format(Move move, const Board& board) = 0;

protected:
    ~MoveParser() = default;
};

class CANMoveParser final : public MoveParser {
public:
    Move parse(const char* text, const Board& board) override;
    std::string format(Move move, const Board& board) override;
};

class SANMoveParser final : public MoveParser {
public:
    SANMoveParser();

    Move parse(const char* text, const Board& board) override;
    // The board is the position before the move; it is the same after the call.
    std::string format(Move move, const Board& board) override;

    const AttackTables& attackTables() const { return *tables; }

private:
    const AttackTables* tables;  // the shared set
};

// Index of a two-character square name, or -1.
int squareIndex(const char* name);
// Pure coordinate form that every GUI reads: e2e4, e1g1, e7e8q.
std::string formatPureCoordinates(Move move);

}  // namespace pel
