#include "movegen/generate.h"

#include "movegen/attacks.h"

namespace pel {

namespace {

inline U64 pieceAttacks(const AttackTables& t, const Board& b, int piece, int s) {
    switch (piece) {
        case W_KNIGHT:
        case B_KNIGHT: return t.knight_attacks[s];
        case W_BISHOP:
        case B_BISHOP: return t.bishopAttacks(b, s);
        case W_ROOK:
        case B_ROOK: return t.rookAttacks(b, s);
        case W_QUEEN:
        case B_QUEEN: return t.queenAttacks(b, s);
        case W_KING:
        case B_KING: return t.king_attacks[s];
        default: return 0;
    }
}

// Room for the moves of one piece: a queen reaches at most 27 squares, a pawn makes at most
// eight promotions, a king at most eight moves plus two castlings.
constexpr std::size_t kMaxPieceMoves = 28;

template <bool White>
void capturesFor(const AttackTables& t, const Board& b, MoveList& list) {
    const AttackTables* tables = &t;
    PieceCaptures<White> captures(tables, b);
    for (;;) {
        list.reserveExtra(kMaxPieceCaptures);
        const int n = captures.next(list.end());
        if (n == 0) break;
        list.grewBy(static_cast<std::size_t>(n));
    }
}

}  // namespace

void generateCaptures(const AttackTables& t, const Board& b, MoveList& list) {
    if (b.whiteToMove()) capturesFor<true>(t, b, list);
    else capturesFor<false>(t, b, list);
}

namespace {

// Compiled for each side to move (White == b.whiteToMove()): the other side's pawn and king
// tests fold away.
template <bool White>
void quietMovesFor(const AttackTables& t, const Board& b, MoveList& list) {
    const U64 occ = b.occupied[WHITE] | b.occupied[BLACK];
    U64 own = b.occupied[White];
    const int flags = b.flags;

    while (own) {
        const int s = topBit(own);
        own ^= t.masks[s];
        const int p = b.pieceAt(s);
        list.reserveExtra(kMaxPieceMoves);
        if (p == pieceOf(White, PAWN)) {
            // One rank ahead, or two from the starting rank (or from behind it, where a set-up
            // may put a pawn); a pawn on its own last rank has nowhere to go.
            const int rank = rankOf(s);
            if (rank == (White ? RANK_8 : RANK_1)) continue;
            const int ahead = White ? s - 8 : s + 8;
            if (occ & t.masks[ahead]) continue;
            if (rank == (White ? RANK_7 : RANK_2)) {
                list.grewBy(
                    static_cast<std::size_t>(gen_detail::pushPromotions(list.end(), 0, makeMove(p, s, ahead), White)));
            } else {
                list.pushUnchecked(makeMove(p, s, ahead));
                const int twoAhead = White ? s - 16 : s + 16;
                if ((White ? rank <= RANK_2 : rank >= RANK_7) && !(occ & t.masks[twoAhead]))
                    list.pushUnchecked(makeMove(p, s, twoAhead));
            }
            continue;
        }
        U64 targets = pieceAttacks(t, b, p, s) & ~occ;
        if (p == pieceOf(White, KING) && (flags & (White ? CASTLE_WHITE : CASTLE_BLACK))) {
            // The squares attacked by the other side are found once, for the first castling
            // whose path is empty.
            U64 attacked = 0;
            bool haveAttacks = false;
            const Castling* castlings = castlingsOf(White);
            for (int i = 0; i < 2; ++i) {
                const Castling& c = castlings[i];
                if (s != c.kingFrom || !(flags & c.right) || (occ & c.mustBeEmpty)) continue;
                if (!haveAttacks) attacked = attackedSquares(t, b, White ? BLACK : WHITE);
                haveAttacks = true;
                if (!(attacked & c.mustBeSafe)) targets |= t.masks[c.kingTo];
            }
        }
        if (!targets) continue;
        // Quiet moves land on no corner whose right is held: that corner holds its rook.
        const Move bits = (flags & CASTLE_ANY) ? rightsClearedLeaving(p, s, flags) : 0;
        while (targets) {
            const int to = topBit(targets);
            targets ^= t.masks[to];
            list.pushUnchecked(makeMove(p, s, to) | bits);
        }
    }
}

}  // namespace

void generateQuietMoves(const AttackTables& t, const Board& b, MoveList& list) {
    if (b.whiteToMove()) quietMovesFor<true>(t, b, list);
    else quietMovesFor<false>(t, b, list);
}

}  // namespace pel
