// Pseudo-legal move generation: captures, then quiet moves.
#pragma once
#include "board/bittables.h"
#include "board/board.h"
#include "movegen/movelist.h"

namespace pel {

// Appends the captures of the side to move (the list is normally empty).
void generateCaptures(const AttackTables& t, const Board& b, MoveList& list);
// Appends the non-captures of the side to move.
void generateQuietMoves(const AttackTables& t, const Board& b, MoveList& list);
// Captures followed by quiet moves, into an emptied list.
inline void generateMoves(const AttackTables& t, const Board& b, MoveList& list) {
    list.clear();
    generateCaptures(t, b, list);
    generateQuietMoves(t, b, list);
}

}  // namespace pel
