/*
 * Collects the squares one colour attacks and judges legality by playing a move out. Generated
 * moves may leave the mover's king attacked, so isLegalMove makes the move, has legalAfterMove
 * test that king against the attacks of the side now to move, and takes the move back.
 */
#include "movegen/attacks.h"

#include <algorithm>

#include "movegen/generate.h"

namespace pel {

U64 attackedSquares(const AttackTables& t, const Board& b, Colour c) {
    const Direction up = pawnPush(c);
    U64 pieces = b.occupied[c];
    U64 a = 0;
    while (pieces) {
        const Square s = topBit(pieces);
        pieces ^= t.masks[s];
        const Piece p = b.pieceAt(s);
        switch (kindOf(p, c)) {
            case PAWN: {
                // A pawn on its own last rank has no forward squares and attacks nothing.
                const File file = fileOf(s);
                if (relativeRank(c, rankOf(s)) != RANK_8) {
                    // The file tests stop a diagonal step from wrapping round the board's edge.
                    if (file != FILE_A) a |= t.masks[s + up + WEST];
                    if (file != FILE_H) a |= t.masks[s + up + EAST];
                }
                break;
            }
            case KNIGHT: a |= t.knight_attacks[s]; break;
            case BISHOP: a |= t.bishopAttacks(b, s); break;
            case ROOK: a |= t.rookAttacks(b, s); break;
            case QUEEN: a |= t.queenAttacks(b, s); break;
            case KING: a |= t.king_attacks[s]; break;
            default: break;
        }
    }
    return a;
}

bool legalAfterMove(const AttackTables& t, const Board& b) {
    const Colour toMove = b.sideToMove();
    // Without a king on the board the intersection is empty and the move passes.
    return (attackedSquares(t, b, toMove) & kingBoard(b, ~toMove)) == 0;
}

bool isLegalMove(const AttackTables& t, Board& b, Move m) {
    if (m == 0) return false;
    MoveList list;
    generateMoves(t, b, list);
    // The whole word must match, capture and castling-right bits included, before doMove plays it.
    if (std::find(list.begin(), list.end(), m) == list.end()) return false;
    b.doMove(m);
    const bool legal = legalAfterMove(t, b);
    b.undoMove(m);
    return legal;
}

}  // namespace pel
