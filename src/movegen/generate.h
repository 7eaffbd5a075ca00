// Pseudo-legal move generation: captures, then quiet moves.
#pragma once
#include "board/bittables.h"
#include "board/board.h"
#include "board/sliding_attacks.h"
#include "movegen/movelist.h"

namespace pel {

// Captures of one piece: at most one per direction (eight for a queen, knight or king), or two
// targets times four promotions for a pawn (a pawn that can take en passant does not promote).
constexpr int kMaxPieceCaptures = 8;

// The captures of the side to move (White == b.whiteToMove()), one own piece at a time, so that
// a node whose first captures cut off never generates the others. Compiled for each side, so
// that the other side's tests fold away, and inline, so that a search node runs it without a
// call. The board must be the same at every call of next (a move made and unmade in between is
// fine).
template <bool White>
class PieceCaptures {
public:
    // `tables` is the caller's own pointer to the tables, held by reference and read when the
    // tables are needed: the caller can find it again from its own state, so that the search
    // keeps one register fewer across each child (on 32-bit ARM it runs out of them).
    PEL_ALWAYS_INLINE PieceCaptures(const AttackTables* const& tables, const Board& b);
    PieceCaptures(const AttackTables*&&, const Board&) = delete;  // a temporary would dangle
    // Writes the captures of the next own piece that has any to `out` (room for
    // kMaxPieceCaptures) and returns their count; 0 once every piece has been visited.
    PEL_ALWAYS_INLINE int next(Move* out);
    const AttackTables& tables() const { return *tablesPointer; }
    const Board& board() const { return b; }

private:
    const AttackTables* const& tablesPointer;
    const Board& b;
    U64 pieces;  // the own pieces still to visit
};

// Appends the captures of the side to move, in PieceCaptures' order (the list is normally empty).
void generateCaptures(const AttackTables& t, const Board& b, MoveList& list);
// Appends the non-captures of the side to move.
void generateQuietMoves(const AttackTables& t, const Board& b, MoveList& list);

// Captures followed by quiet moves, into an emptied list: the order a search visits them in.
inline void generateMoves(const AttackTables& t, const Board& b, MoveList& list) {
    list.clear();
    generateCaptures(t, b, list);
    generateQuietMoves(t, b, list);
}

namespace gen_detail {

inline int pushPromotions(Move* out, int n, Move base, bool white) {
    for (int p = pieceOf(white, QUEEN); p >= pieceOf(white, KNIGHT); --p) out[n++] = withPromotion(base, p);
    return n;
}

// The captures of the pawn p on s (the higher target first, each as four promotions on the
// last rank, then en passant); returns the new count.
inline int pawnCaptures(const AttackTables& t, const Board& b, int p, int s, U64 opp, Move* out) {
    const bool white = p == W_PAWN;
    const int file = fileOf(s), rank = rankOf(s);
    int targets[2];
    bool ok[2];
    bool promotes;
    // Towards the a-file first; a pawn on its own last rank captures nothing.
    if (white) {
        targets[0] = s - 7;
        ok[0] = file != FILE_A && rank != RANK_8;
        targets[1] = s - 9;
        ok[1] = file != FILE_H && rank != RANK_8;
        promotes = rank == RANK_7;
    } else {
        targets[0] = s + 9;
        ok[0] = file != FILE_A && rank != RANK_1;
        targets[1] = s + 7;
        ok[1] = file != FILE_H && rank != RANK_1;
        promotes = rank == RANK_2;
    }
    int n = 0;
    for (int i = 0; i < 2; ++i) {
        if (!ok[i] || !(opp & t.masks[targets[i]])) continue;
        const Move base = withCapture(makeMove(p, s, targets[i]), b.pieceAt(targets[i]));
        if (promotes) n = pushPromotions(out, n, base, white);
        else out[n++] = base;
    }
    const int h = b.enPassantOrigin();
    if (h != 0) {
        if (white) {
            if (file != FILE_A && h == s - 15) out[n++] = withCapture(makeMove(p, s, s - 7), B_PAWN) | EN_PASSANT;
            if (file != FILE_H && h == s - 17) out[n++] = withCapture(makeMove(p, s, s - 9), B_PAWN) | EN_PASSANT;
        } else {
            if (file != FILE_A && h == s + 17) out[n++] = withCapture(makeMove(p, s, s + 9), W_PAWN) | EN_PASSANT;
            if (file != FILE_H && h == s + 15) out[n++] = withCapture(makeMove(p, s, s + 7), W_PAWN) | EN_PASSANT;
        }
    }
    return n;
}

// A capture on an opposing corner clears that corner's right: its bit is added to the words
// out[0..n) of captures by the colour `white`. The two corners are constants here.
PEL_ALWAYS_INLINE void addRightsOfCapturedCorners(Move* out, int n, int flags, bool white) {
    const Castling& kingside = castlingsOf(!white)[0];
    const Castling& queenside = castlingsOf(!white)[1];
    if (!(flags & (kingside.right | queenside.right))) return;
    for (int i = 0; i < n; ++i) {
        const int to = moveTo(out[i]);
        if (to == kingside.rookFrom && (flags & kingside.right)) out[i] |= kingside.clears;
        if (to == queenside.rookFrom && (flags & queenside.right)) out[i] |= queenside.clears;
    }
}

}  // namespace gen_detail

template <bool White>
PEL_ALWAYS_INLINE PieceCaptures<White>::PieceCaptures(const AttackTables* const& tables, const Board& board)
    : tablesPointer(tables), b(board) {
    const AttackTables& t = *tables;
    const U64 opp = b.occupied[!White];
    const U64 own = b.occupied[White];
    // Most pawns capture nothing: find those that can with four shifts, and visit only them
    // (all pawns when an en passant capture may exist). The visiting order is unchanged.
    constexpr U64 kFileA = fileBits(FILE_A), kFileH = fileBits(FILE_H);
    const U64 pawns = b.pieces[pieceOf(White, PAWN)];
    U64 capturingPawns;
    if (b.enPassantOrigin() != 0) capturingPawns = pawns;
    else if (White) capturingPawns = pawns & ((~kFileA & (opp << 7)) | (~kFileH & (opp << 9)));
    else capturingPawns = pawns & ((~kFileA & (opp >> 9)) | (~kFileH & (opp >> 7)));
    // A king that attacks no opposing piece is left out too (one lookup here instead of a visit
    // in the loop of next; most kings capture nothing).
    U64 silent = 0;
    const U64 kings = b.pieces[pieceOf(White, KING)];
    if (kings) {
        const int s = topBit(kings);
        if (!(t.king_attacks[s] & opp) && kings == t.masks[s]) silent = kings;
    }
    pieces = (own & ~pawns & ~silent) | capturingPawns;
}

template <bool White>
PEL_ALWAYS_INLINE int PieceCaptures<White>::next(Move* out) {
    using namespace gen_detail;
    const AttackTables& t = *tablesPointer;
    const U64 opp = b.occupied[!White];
    U64 own = pieces;
    int n = 0;
    while (own) {
        const int s = topBit(own);
        own ^= t.masks[s];
        const int p = b.pieceAt(s);
        if (p == pieceOf(White, PAWN)) {
            n = pawnCaptures(t, b, p, s, opp, out);
            if (n) break;
            continue;
        }
        // A switch on the own piece's kind: a jump table over its six values.
        U64 targets;
        switch (kindOf(p, White)) {
            case KNIGHT: targets = t.knight_attacks[s] & opp; break;
            case BISHOP: targets = (t.bishop_rays[s] & opp) ? t.bishopAttacks(b, s) & opp : 0; break;
            case ROOK: targets = (t.rook_rays[s] & opp) ? t.rookAttacks(b, s) & opp : 0; break;
            case QUEEN: targets = ((t.rook_rays[s] | t.bishop_rays[s]) & opp) ? t.queenAttacks(b, s) & opp : 0; break;
            default: targets = t.king_attacks[s] & opp; break;
        }
        if (!targets) continue;
        // Without castling rights (most positions) no word carries a right bit: skip the lookup.
        const Move bits = (b.flags & CASTLE_ANY) ? rightsClearedLeaving(p, s, b.flags) : 0;
        const Move base = makeMove(p, s, 0) | CAPTURE | bits;
        do {
            const int to = topBit(targets);
            targets ^= t.masks[to];
            out[n++] = base | (static_cast<Move>(b.pieceAt(to)) << 12) | static_cast<Move>(to);
        } while (targets);
        break;
    }
    pieces = own;
    addRightsOfCapturedCorners(out, n, b.flags, White);
    return n;
}

}  // namespace pel
