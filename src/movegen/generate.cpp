#include "movegen/generate.h"

#include "movegen/attacks.h"

namespace pel {

namespace {

inline U64 pieceAttacks(const AttackTables& t, const Board& b, int piece, int s) {
    switch (piece) {
        case W_KNIGHT: case B_KNIGHT: return t.knight_attacks[s];
        case W_BISHOP: case B_BISHOP: return t.bishopAttacks(b, s);
        case W_ROOK: case B_ROOK: return t.rookAttacks(b, s);
        case W_QUEEN: case B_QUEEN: return t.queenAttacks(b, s);
        case W_KING: case B_KING: return t.king_attacks[s];
        default: return 0;
    }
}

// Room for the moves of one piece: a queen reaches at most 27 squares, a pawn makes at most
// eight promotions, a king at most eight moves plus two castlings.
constexpr std::size_t kMaxPieceMoves = 28;

}  // namespace

U64 appendCapturesOfNextPiece(const AttackTables& t, const Board& b, U64 pieces, MoveList& list) {
    appendNextPieceCaptures(t, b, b.whiteToMove(), pieces, list);
    return pieces;
}

void generateCaptures(const AttackTables& t, const Board& b, MoveList& list) {
    U64 pieces = captureCandidates(t, b);
    while (pieces) pieces = appendCapturesOfNextPiece(t, b, pieces, list);
}

namespace {

// Compiled for each side to move (White == b.whiteToMove()): the other side's pawn and king
// tests fold away.
template <bool White>
void quietMovesFor(const AttackTables& t, const Board& b, MoveList& list) {
    const bool white = White;
    const U64 occ = b.w_occupied | b.b_occupied;
    U64 own = white ? b.w_occupied : b.b_occupied;
    const int flags = b.flags;

    while (own) {
        const int s = topBit(own);
        own ^= t.masks[s];
        const int p = b.pieceAt(s);
        list.reserveExtra(kMaxPieceMoves);
        if (White && p == W_PAWN) {
            if (s < 8) continue;  // a pawn on its own last rank has nowhere to go
            if (occ & t.masks[s - 8]) continue;
            if (s <= 15) {
                list.grewBy(static_cast<std::size_t>(gen_detail::pushPromotions(list.end(), 0, makeMove(p, s, s - 8), true)));
            } else {
                list.pushUnchecked(makeMove(p, s, s - 8));
                if (s >= 48 && !(occ & t.masks[s - 16])) list.pushUnchecked(makeMove(p, s, s - 16));
            }
            continue;
        }
        if (!White && p == B_PAWN) {
            if (s > 55) continue;
            if (occ & t.masks[s + 8]) continue;
            if (s >= 48) {
                list.grewBy(static_cast<std::size_t>(gen_detail::pushPromotions(list.end(), 0, makeMove(p, s, s + 8), false)));
            } else {
                list.pushUnchecked(makeMove(p, s, s + 8));
                if (s <= 15 && !(occ & t.masks[s + 16])) list.pushUnchecked(makeMove(p, s, s + 16));
            }
            continue;
        }
        U64 targets = pieceAttacks(t, b, p, s) & ~occ;
        if (White && p == W_KING && s == 59 && (flags & (CASTLE_WHITE_KINGSIDE | CASTLE_WHITE_QUEENSIDE))) {
            U64 attacked = 0;
            bool haveAttacks = false;
            if ((flags & CASTLE_WHITE_KINGSIDE) && !(occ & (t.masks[58] | t.masks[57]))) {
                attacked = attackedSquares(t, b, 0);
                haveAttacks = true;
                if (!(attacked & (t.masks[59] | t.masks[58] | t.masks[57]))) targets |= t.masks[57];
            }
            if ((flags & CASTLE_WHITE_QUEENSIDE) && !(occ & (t.masks[60] | t.masks[61] | t.masks[62]))) {
                if (!haveAttacks) attacked = attackedSquares(t, b, 0);
                if (!(attacked & (t.masks[59] | t.masks[60] | t.masks[61]))) targets |= t.masks[61];
            }
        } else if (!White && p == B_KING && s == 3 && (flags & (CASTLE_BLACK_KINGSIDE | CASTLE_BLACK_QUEENSIDE))) {
            U64 attacked = 0;
            bool haveAttacks = false;
            if ((flags & CASTLE_BLACK_KINGSIDE) && !(occ & (t.masks[2] | t.masks[1]))) {
                attacked = attackedSquares(t, b, 1);
                haveAttacks = true;
                if (!(attacked & (t.masks[3] | t.masks[2] | t.masks[1]))) targets |= t.masks[1];
            }
            if ((flags & CASTLE_BLACK_QUEENSIDE) && !(occ & (t.masks[4] | t.masks[5] | t.masks[6]))) {
                if (!haveAttacks) attacked = attackedSquares(t, b, 1);
                if (!(attacked & (t.masks[3] | t.masks[4] | t.masks[5]))) targets |= t.masks[5];
            }
        }
        if (!targets) continue;
        const Move bits = (flags & gen_detail::kAllRights) ? gen_detail::pieceRightBits(p, s, flags) : 0;
        while (targets) {
            const int to = topBit(targets);
            targets ^= t.masks[to];
            list.pushUnchecked(makeMove(p, s, to) | bits);
        }
    }
}

}  // namespace

void generateQuietMoves(const AttackTables& t, const Board& b, MoveList& list) {
    if (b.whiteToMove())
        quietMovesFor<true>(t, b, list);
    else
        quietMovesFor<false>(t, b, list);
}

}  // namespace pel
