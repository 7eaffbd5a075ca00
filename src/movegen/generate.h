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

// The captures of the side to move (Us == b.sideToMove()), one own piece at a time, so that
// a node whose first captures cut off never generates the others. Compiled for each side, so
// that the other side's tests fold away, and inline, so that a search node runs it without a
// call. The board must be the same at every call of next (a move made and unmade in between is
// fine).
template <Colour Us>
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

inline int pushPromotions(Move* out, int n, Move base, Colour us) {
    for (int p = pieceOf(us, QUEEN); p >= pieceOf(us, KNIGHT); --p)
        out[n++] = withPromotion(base, static_cast<Piece>(p));
    return n;
}

// The captures of the pawn on s (the target towards the a-file first, each as four promotions
// on the last rank, then en passant); returns the new count. A pawn on its own last rank
// captures nothing.
template <Colour Us>
inline int pawnCaptures(const AttackTables& t, const Board& b, Square s, U64 opp, Move* out) {
    constexpr Piece kPawn = pieceOf(Us, PAWN);
    constexpr Direction kUp = pawnPush(Us), kUpWest = kUp + WEST, kUpEast = kUp + EAST;
    const File file = fileOf(s);
    const Rank rank = relativeRank(Us, rankOf(s));
    const bool promotes = rank == RANK_7;
    const Square targets[2] = {s + kUpWest, s + kUpEast};
    const bool onBoard[2] = {file != FILE_A && rank != RANK_8, file != FILE_H && rank != RANK_8};
    int n = 0;
    for (int i = 0; i < 2; ++i) {
        if (!onBoard[i] || !(opp & t.masks[targets[i]])) continue;
        const Move base = withCapture(makeMove(kPawn, s, targets[i]), b.pieceAt(targets[i]));
        if (promotes) n = pushPromotions(out, n, base, Us);
        else out[n++] = base;
    }
    // En passant: the pawn beside this one has just advanced two squares from `h`, which lies
    // one step ahead of the square it passed.
    const int h = b.enPassantOrigin();
    if (h != 0) {
        constexpr Move kEnPassant = CAPTURE | EN_PASSANT | (static_cast<Move>(pieceOf(~Us, PAWN)) << 12);
        if (file != FILE_A && h == s + kUpWest + kUp) out[n++] = makeMove(kPawn, s, s + kUpWest) | kEnPassant;
        if (file != FILE_H && h == s + kUpEast + kUp) out[n++] = makeMove(kPawn, s, s + kUpEast) | kEnPassant;
    }
    return n;
}

// A capture on an opposing corner clears that corner's right: its bit is added to the words
// out[0..n) of captures by the colour `Us`. The two corners are constants here.
template <Colour Us>
PEL_ALWAYS_INLINE void addRightsOfCapturedCorners(Move* out, int n, int flags) {
    const Castling& kingside = castlingsOf(~Us)[0];
    const Castling& queenside = castlingsOf(~Us)[1];
    if (!(flags & (kingside.right | queenside.right))) return;
    for (int i = 0; i < n; ++i) {
        const Square to = moveTo(out[i]);
        if (to == kingside.rookFrom && (flags & kingside.right)) out[i] |= kingside.clears;
        if (to == queenside.rookFrom && (flags & queenside.right)) out[i] |= queenside.clears;
    }
}

}  // namespace gen_detail

template <Colour Us>
PEL_ALWAYS_INLINE PieceCaptures<Us>::PieceCaptures(const AttackTables* const& tables, const Board& board)
    : tablesPointer(tables), b(board) {
    const AttackTables& t = *tables;
    const U64 opp = b.occupied[~Us];
    const U64 own = b.occupied[Us];
    // Most pawns capture nothing: find those that can with four shifts, and visit only them
    // (all pawns when an en passant capture may exist). The visiting order is unchanged.
    constexpr U64 kFileA = fileBits(FILE_A), kFileH = fileBits(FILE_H);
    const U64 pawns = b.pieces[pieceOf(Us, PAWN)];
    U64 capturingPawns;
    if (b.enPassantOrigin() != 0) capturingPawns = pawns;
    else if (Us == WHITE) capturingPawns = pawns & ((~kFileA & (opp << 7)) | (~kFileH & (opp << 9)));
    else capturingPawns = pawns & ((~kFileA & (opp >> 9)) | (~kFileH & (opp >> 7)));
    // White's king, which stands among the first pieces visited (rank 1 comes first), is left
    // out too when it attacks no opposing piece: one lookup here instead of a visit in the loop
    // of next. Black's comes among the last, after most cut-offs, and is visited as it comes.
    U64 silent = 0;
    const U64 kings = b.pieces[pieceOf(Us, KING)];
    if (Us == WHITE && kings) {
        const Square s = topBit(kings);
        if (!(t.king_attacks[s] & opp) && kings == t.masks[s]) silent = kings;
    }
    pieces = (own & ~pawns & ~silent) | capturingPawns;
}

template <Colour Us>
PEL_ALWAYS_INLINE int PieceCaptures<Us>::next(Move* out) {
    using namespace gen_detail;
    const AttackTables& t = *tablesPointer;
    const U64 opp = b.occupied[~Us];
    U64 own = pieces;
    int n = 0;
    while (own) {
        const Square s = topBit(own);
        own ^= t.masks[s];
        const Piece p = b.pieceAt(s);
        if (p == pieceOf(Us, PAWN)) {
            n = pawnCaptures<Us>(t, b, s, opp, out);
            if (n) break;
            continue;
        }
        // A switch on the own piece's kind: a jump table over its six values.
        U64 targets;
        switch (kindOf(p, Us)) {
            case KNIGHT: targets = t.knight_attacks[s] & opp; break;
            case BISHOP: targets = (t.bishop_rays[s] & opp) ? t.bishopAttacks(b, s) & opp : 0; break;
            case ROOK: targets = (t.rook_rays[s] & opp) ? t.rookAttacks(b, s) & opp : 0; break;
            case QUEEN: targets = ((t.rook_rays[s] | t.bishop_rays[s]) & opp) ? t.queenAttacks(b, s) & opp : 0; break;
            default: targets = t.king_attacks[s] & opp; break;
        }
        if (!targets) continue;
        // Without castling rights (most positions) no word carries a right bit: skip the lookup.
        const Move bits = (b.flags & CASTLE_ANY) ? rightsClearedLeaving(p, s, b.flags) : 0;
        const Move base = makeMove(p, s, H8) | CAPTURE | bits;  // each target's square is or-ed in
        do {
            const Square to = topBit(targets);
            targets ^= t.masks[to];
            out[n++] = base | (static_cast<Move>(b.pieceAt(to)) << 12) | static_cast<Move>(to);
        } while (targets);
        break;
    }
    pieces = own;
    addRightsOfCapturedCorners<Us>(out, n, b.flags);
    return n;
}

}  // namespace pel
