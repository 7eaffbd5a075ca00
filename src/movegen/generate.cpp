#include "movegen/generate.h"

#include "movegen/attacks.h"

namespace pel {

namespace {

inline U64 pieceAttacks(const AttackTables& t, const Board& b, Kind kind, Square s) {
    switch (kind) {
        case KNIGHT: return t.knight_attacks[s];
        case BISHOP: return t.bishopAttacks(b, s);
        case ROOK: return t.rookAttacks(b, s);
        case QUEEN: return t.queenAttacks(b, s);
        case KING: return t.king_attacks[s];
        default: return 0;
    }
}

// Room for the moves of one piece: a queen reaches at most 27 squares, a pawn makes at most
// eight promotions, a king at most eight moves plus two castlings.
constexpr std::size_t kMaxPieceMoves = 28;

template <Colour Us>
void capturesFor(const AttackTables& t, const Board& b, MoveList& list) {
    const AttackTables* tables = &t;
    PieceCaptures<Us> captures(tables, b);
    for (;;) {
        list.reserveExtra(kMaxPieceCaptures);
        const int n = captures.next(list.end());
        if (n == 0) break;
        list.grewBy(static_cast<std::size_t>(n));
    }
}

}  // namespace

void generateCaptures(const AttackTables& t, const Board& b, MoveList& list) {
    if (b.whiteToMove()) capturesFor<WHITE>(t, b, list);
    else capturesFor<BLACK>(t, b, list);
}

namespace {

// Compiled for each side to move (Us == b.sideToMove()): the other side's pawn and king
// tests fold away.
template <Colour Us>
void quietMovesFor(const AttackTables& t, const Board& b, MoveList& list) {
    constexpr Direction kUp = pawnPush(Us);
    const U64 occ = b.occupied[WHITE] | b.occupied[BLACK];
    U64 own = b.occupied[Us];
    const int flags = b.flags;

    while (own) {
        const Square s = topBit(own);
        own ^= t.masks[s];
        const Piece p = b.pieceAt(s);
        list.reserveExtra(kMaxPieceMoves);
        if (p == pieceOf(Us, PAWN)) {
            // One rank ahead, or two from the starting rank (or from behind it, where a set-up
            // may put a pawn); a pawn on its own last rank has nowhere to go.
            const Rank rank = relativeRank(Us, rankOf(s));
            if (rank == RANK_8) continue;
            const Square ahead = s + kUp;
            if (occ & t.masks[ahead]) continue;
            if (rank == RANK_7) {
                list.grewBy(
                    static_cast<std::size_t>(gen_detail::pushPromotions(list.end(), 0, makeMove(p, s, ahead), Us)));
            } else {
                list.pushUnchecked(makeMove(p, s, ahead));
                const Square twoAhead = ahead + kUp;
                if (rank <= RANK_2 && !(occ & t.masks[twoAhead])) list.pushUnchecked(makeMove(p, s, twoAhead));
            }
            continue;
        }
        U64 targets = pieceAttacks(t, b, kindOf(p, Us), s) & ~occ;
        if (p == pieceOf(Us, KING) && (flags & (Us == WHITE ? CASTLE_WHITE : CASTLE_BLACK))) {
            // The squares attacked by the other side are found once, for the first castling
            // whose path is empty.
            U64 attacked = 0;
            bool haveAttacks = false;
            const Castling* castlings = castlingsOf(Us);
            for (int i = 0; i < 2; ++i) {
                const Castling& c = castlings[i];
                if (s != c.kingFrom || !(flags & c.right) || (occ & c.mustBeEmpty)) continue;
                if (!haveAttacks) attacked = attackedSquares(t, b, ~Us);
                haveAttacks = true;
                if (!(attacked & c.mustBeSafe)) targets |= t.masks[c.kingTo];
            }
        }
        if (!targets) continue;
        // Quiet moves land on no corner whose right is held: that corner holds its rook.
        const Move bits = (flags & CASTLE_ANY) ? rightsClearedLeaving(p, s, flags) : 0;
        while (targets) {
            const Square to = topBit(targets);
            targets ^= t.masks[to];
            list.pushUnchecked(makeMove(p, s, to) | bits);
        }
    }
}

}  // namespace

void generateQuietMoves(const AttackTables& t, const Board& b, MoveList& list) {
    if (b.whiteToMove()) quietMovesFor<WHITE>(t, b, list);
    else quietMovesFor<BLACK>(t, b, list);
}

}  // namespace pel
