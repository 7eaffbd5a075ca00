#include "movegen/attacks.h"

#include <algorithm>

#include "movegen/generate.h"

namespace pel {

U64 attackedSquares(const AttackTables& t, const Board& b, int side) {
    U64 pieces = b.occupied[side != 0];
    U64 a = 0;
    while (pieces) {
        const int s = topBit(pieces);
        pieces ^= t.masks[s];
        const int file = fileOf(s);
        switch (b.pieceAt(s)) {
            case W_PAWN:
                // A pawn on its own last rank has no forward squares and attacks nothing.
                if (rankOf(s) != RANK_8) {
                    if (file != FILE_A) a |= t.masks[s - 7];
                    if (file != FILE_H) a |= t.masks[s - 9];
                }
                break;
            case B_PAWN:
                if (rankOf(s) != RANK_1) {
                    if (file != FILE_A) a |= t.masks[s + 9];
                    if (file != FILE_H) a |= t.masks[s + 7];
                }
                break;
            case W_KNIGHT:
            case B_KNIGHT: a |= t.knight_attacks[s]; break;
            case W_BISHOP:
            case B_BISHOP: a |= t.bishopAttacks(b, s); break;
            case W_ROOK:
            case B_ROOK: a |= t.rookAttacks(b, s); break;
            case W_QUEEN:
            case B_QUEEN: a |= t.queenAttacks(b, s); break;
            case W_KING:
            case B_KING: a |= t.king_attacks[s]; break;
            default: break;
        }
    }
    return a;
}

bool legalAfterMove(const AttackTables& t, const Board& b) {
    const int side = b.whiteToMove() ? 1 : 0;
    return (attackedSquares(t, b, side) & kingBoard(b, !side)) == 0;
}

bool isLegalMove(const AttackTables& t, Board& b, Move m) {
    if (m == 0) return false;
    MoveList list;
    generateMoves(t, b, list);
    if (std::find(list.begin(), list.end(), m) == list.end()) return false;
    b.doMove(m);
    const bool legal = legalAfterMove(t, b);
    b.undoMove(m);
    return legal;
}

}  // namespace pel
