#include "movegen/generate.h"

#include "movegen/attacks.h"

namespace pel {

namespace {

// Right bits carried by a king or by a rook leaving its own corner, for rights that are held.
inline Move pieceRightBits(int piece, int s, int flags) {
    Move bits = 0;
    switch (piece) {
        case W_KING:
            if (flags & CASTLE_WHITE_KINGSIDE) bits |= CLEARS_WHITE_KINGSIDE;
            if (flags & CASTLE_WHITE_QUEENSIDE) bits |= CLEARS_WHITE_QUEENSIDE;
            break;
        case B_KING:
            if (flags & CASTLE_BLACK_KINGSIDE) bits |= CLEARS_BLACK_KINGSIDE;
            if (flags & CASTLE_BLACK_QUEENSIDE) bits |= CLEARS_BLACK_QUEENSIDE;
            break;
        case W_ROOK:
            if (s == 56 && (flags & CASTLE_WHITE_KINGSIDE)) bits |= CLEARS_WHITE_KINGSIDE;
            if (s == 63 && (flags & CASTLE_WHITE_QUEENSIDE)) bits |= CLEARS_WHITE_QUEENSIDE;
            break;
        case B_ROOK:
            if (s == 0 && (flags & CASTLE_BLACK_KINGSIDE)) bits |= CLEARS_BLACK_KINGSIDE;
            if (s == 7 && (flags & CASTLE_BLACK_QUEENSIDE)) bits |= CLEARS_BLACK_QUEENSIDE;
            break;
        default: break;
    }
    return bits;
}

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

inline void pushPromotions(MoveList& list, Move base, bool white) {
    const int first = white ? W_QUEEN : B_QUEEN;
    for (int p = first; p > first - 4; --p) list.pushUnchecked(withPromotion(base, p));
}

// Room for the moves of one piece: a queen reaches at most 27 squares, a pawn makes at most
// eight promotions, a king at most eight moves plus two castlings.
constexpr std::size_t kMaxPieceMoves = 28;
// Captures of one piece: at most one per direction (eight for a queen, knight or king), or two
// targets times four promotions for a pawn (a pawn that can take en passant does not promote).
constexpr std::size_t kMaxPieceCaptures = 8;

}  // namespace

namespace {

// The captures of the pieces in `own` from the highest square down (all of them, or only up to
// the first piece that has any), followed by the rights pass over what was appended; returns
// the pieces not visited.
template <bool kOnePiece>
U64 appendCaptures(const AttackTables& t, const Board& b, U64 own, MoveList& list) {
    const std::size_t start = list.size();
    const bool white = b.whiteToMove();
    const U64 opp = white ? b.b_occupied : b.w_occupied;
    const int flags = b.flags;
    const int h = b.historyTop();

    while (own) {
        const int s = topBit(own);
        own ^= t.masks[s];
        const int p = b.pieceAt(s);
        const int c = s & 7;
        if (p == W_PAWN || p == B_PAWN) {
            list.reserveExtra(kMaxPieceCaptures);
            int targets[2];
            bool ok[2];
            bool promotes;
            if (white) {
                targets[0] = s - 7; ok[0] = c != 7 && s >= 8;
                targets[1] = s - 9; ok[1] = c != 0 && s >= 9;
                promotes = s <= 15;
            } else {
                targets[0] = s + 9; ok[0] = c != 7 && s <= 54;
                targets[1] = s + 7; ok[1] = c != 0 && s <= 55;
                promotes = s >= 48;
            }
            for (int i = 0; i < 2; ++i) {
                if (!ok[i] || !(opp & t.masks[targets[i]])) continue;
                const Move base = withCapture(makeMove(p, s, targets[i]), b.pieceAt(targets[i]));
                if (promotes)
                    pushPromotions(list, base, white);
                else
                    list.pushUnchecked(base);
            }
            if (h != 0) {
                if (white) {
                    if (c != 7 && h == s - 15) list.pushUnchecked(withCapture(makeMove(p, s, s - 7), B_PAWN) | EN_PASSANT);
                    if (c != 0 && h == s - 17) list.pushUnchecked(withCapture(makeMove(p, s, s - 9), B_PAWN) | EN_PASSANT);
                } else {
                    if (c != 7 && h == s + 17) list.pushUnchecked(withCapture(makeMove(p, s, s + 9), W_PAWN) | EN_PASSANT);
                    if (c != 0 && h == s + 15) list.pushUnchecked(withCapture(makeMove(p, s, s + 7), W_PAWN) | EN_PASSANT);
                }
            }
            if (kOnePiece && list.size() != start) break;
            continue;
        }
        U64 targets;
        switch (p) {
            case W_KNIGHT: case B_KNIGHT: targets = t.knight_attacks[s] & opp; break;
            case W_BISHOP: case B_BISHOP: targets = (t.bishop_rays[s] & opp) ? t.bishopAttacks(b, s) & opp : 0; break;
            case W_ROOK: case B_ROOK: targets = (t.rook_rays[s] & opp) ? t.rookAttacks(b, s) & opp : 0; break;
            case W_QUEEN: case B_QUEEN:
                targets = ((t.rook_rays[s] | t.bishop_rays[s]) & opp) ? t.queenAttacks(b, s) & opp : 0;
                break;
            default: targets = t.king_attacks[s] & opp; break;
        }
        // Most pieces capture nothing: only those that do make room in the list.
        if (!targets) continue;
        list.reserveExtra(kMaxPieceCaptures);
        const Move bits = pieceRightBits(p, s, flags);
        while (targets) {
            const int to = topBit(targets);
            targets ^= t.masks[to];
            list.pushUnchecked(withCapture(makeMove(p, s, to), b.pieceAt(to)) | bits);
        }
        if (kOnePiece) break;
    }

    // Rights pass: a capture on an opposing corner removes that corner's right.
    const std::size_t n = list.size();
    if (white) {
        if (flags & (CASTLE_BLACK_KINGSIDE | CASTLE_BLACK_QUEENSIDE)) {
            for (std::size_t i = start; i < n; ++i) {
                const int to = moveTo(list[i]);
                if (to == 0 && (flags & CASTLE_BLACK_KINGSIDE)) list[i] |= CLEARS_BLACK_KINGSIDE;
                if (to == 7 && (flags & CASTLE_BLACK_QUEENSIDE)) list[i] |= CLEARS_BLACK_QUEENSIDE;
            }
        }
    } else if (flags & (CASTLE_WHITE_KINGSIDE | CASTLE_WHITE_QUEENSIDE)) {
        for (std::size_t i = start; i < n; ++i) {
            const int to = moveTo(list[i]);
            if (to == 56 && (flags & CASTLE_WHITE_KINGSIDE)) list[i] |= CLEARS_WHITE_KINGSIDE;
            if (to == 63 && (flags & CASTLE_WHITE_QUEENSIDE)) list[i] |= CLEARS_WHITE_QUEENSIDE;
        }
    }
    return own;
}

}  // namespace

U64 appendCapturesOfNextPiece(const AttackTables& t, const Board& b, U64 pieces, MoveList& list) {
    return appendCaptures<true>(t, b, pieces, list);
}

void generateCaptures(const AttackTables& t, const Board& b, MoveList& list) {
    appendCaptures<false>(t, b, captureCandidates(t, b), list);
}

void generateQuietMoves(const AttackTables& t, const Board& b, MoveList& list) {
    const bool white = b.whiteToMove();
    const U64 occ = b.w_occupied | b.b_occupied;
    U64 own = white ? b.w_occupied : b.b_occupied;
    const int flags = b.flags;

    while (own) {
        const int s = topBit(own);
        own ^= t.masks[s];
        const int p = b.pieceAt(s);
        list.reserveExtra(kMaxPieceMoves);
        if (p == W_PAWN) {
            if (s < 8) continue;  // a pawn on its own last rank has nowhere to go
            if (occ & t.masks[s - 8]) continue;
            if (s <= 15) {
                pushPromotions(list, makeMove(p, s, s - 8), true);
            } else {
                list.pushUnchecked(makeMove(p, s, s - 8));
                if (s >= 48 && !(occ & t.masks[s - 16])) list.pushUnchecked(makeMove(p, s, s - 16));
            }
            continue;
        }
        if (p == B_PAWN) {
            if (s > 55) continue;
            if (occ & t.masks[s + 8]) continue;
            if (s >= 48) {
                pushPromotions(list, makeMove(p, s, s + 8), false);
            } else {
                list.pushUnchecked(makeMove(p, s, s + 8));
                if (s <= 15 && !(occ & t.masks[s + 16])) list.pushUnchecked(makeMove(p, s, s + 16));
            }
            continue;
        }
        U64 targets = pieceAttacks(t, b, p, s) & ~occ;
        if (p == W_KING && s == 59 && (flags & (CASTLE_WHITE_KINGSIDE | CASTLE_WHITE_QUEENSIDE))) {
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
        } else if (p == B_KING && s == 3 && (flags & (CASTLE_BLACK_KINGSIDE | CASTLE_BLACK_QUEENSIDE))) {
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
        const Move bits = pieceRightBits(p, s, flags);
        while (targets) {
            const int to = topBit(targets);
            targets ^= t.masks[to];
            list.pushUnchecked(makeMove(p, s, to) | bits);
        }
    }
}

}  // namespace pel
