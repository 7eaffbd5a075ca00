// Attack sets and the legality test.
#pragma once
#include "board/bittables.h"
#include "board/board.h"

namespace pel {

// The squares that the pieces of the colour `c` attack.
U64 attackedSquares(const AttackTables& t, const Board& b, Colour c);
inline U64 kingBoard(const Board& b, Colour c) { return b.pieces[pieceOf(c, KING)]; }
// After doMove: the side that just moved did not leave its king attacked.
bool legalAfterMove(const AttackTables& t, const Board& b);
// A generated move of the position that does not leave the mover's king attacked.
bool isLegalMove(const AttackTables& t, Board& b, Move m);

}  // namespace pel
