// Pseudo-legal move generation: captures, then quiet moves.
#pragma once
#include "board/bittables.h"
#include "board/board.h"
#include "movegen/movelist.h"

namespace pel {

// Appends the captures of the side to move (the list is normally empty).
void generateCaptures(const AttackTables& t, const Board& b, MoveList& list);
// The same captures one piece at a time, so that a search whose first captures cut off never
// generates the others: captureCandidates gives the own pieces to visit, and each call of
// appendCapturesOfNextPiece appends the captures of the next of them that has any and returns
// the pieces still to visit (0 at the end). The board must not change in between.
inline U64 captureCandidates(const AttackTables& t, const Board& b);
U64 appendCapturesOfNextPiece(const AttackTables& t, const Board& b, U64 pieces, MoveList& list);
// Appends the non-captures of the side to move.
void generateQuietMoves(const AttackTables& t, const Board& b, MoveList& list);
// Defined here, so that the search node that calls it inlines it.
inline U64 captureCandidates(const AttackTables& t, const Board& b) {
    const bool white = b.whiteToMove();
    const U64 opp = white ? b.b_occupied : b.w_occupied;
    const U64 own = white ? b.w_occupied : b.b_occupied;
    const int h = b.historyTop();
    // Most pawns capture nothing: find those that can with four shifts, and visit only them
    // (all pawns when an en passant capture may exist). The visiting order is unchanged.
    constexpr U64 kFileA = 0x8080808080808080ULL, kFileH = 0x0101010101010101ULL;
    const U64 pawns = white ? b.w_pawn : b.b_pawn;
    U64 capturingPawns;
    if (h != 0)
        capturingPawns = pawns;
    else if (white)
        capturingPawns = pawns & ((~kFileA & (opp << 7)) | (~kFileH & (opp << 9)));
    else
        capturingPawns = pawns & ((~kFileA & (opp >> 9)) | (~kFileH & (opp >> 7)));
    // A king that attacks no opposing piece is left out too (one lookup here instead of a visit
    // in the generator's loop; most kings capture nothing).
    U64 silent = 0;
    const U64 kings = white ? b.w_king_squares : b.b_king_squares;
    if (kings) {
        const int s = topBit(kings);
        if (!(t.king_attacks[s] & opp) && kings == t.masks[s]) silent = kings;
    }
    return (own & ~pawns & ~silent) | capturingPawns;
}

// Captures followed by quiet moves, into an emptied list.
inline void generateMoves(const AttackTables& t, const Board& b, MoveList& list) {
    list.clear();
    generateCaptures(t, b, list);
    generateQuietMoves(t, b, list);
}

}  // namespace pel
