// Make and unmake, defined inline: the search calls them at every node. The second half of
// board.h, which includes it at its end; not a header of its own.
#include <cstdio>

#include "board/bittables.h"
#include "board/checks.h"
#include "board/console.h"
#include "board/square_tables.h"

namespace pel {

namespace make_detail {

inline constexpr const RotationMaps& kRot = kRotationMaps;

inline void setRot(Board& b, int s) {
    b.occupied_rl90 |= kRot.rl90_bit[s];
    b.occupied_a8h1 |= kRot.a8h1_bit[s];
    b.occupied_a1h8 |= kRot.a1h8_bit[s];
}
inline void toggleRot(Board& b, int s) {
    b.occupied_rl90 ^= kRot.rl90_bit[s];
    b.occupied_a8h1 ^= kRot.a8h1_bit[s];
    b.occupied_a1h8 ^= kRot.a1h8_bit[s];
}
inline void moveBit(U64& x, U64 from, U64 to) { x = (x ^ from) | to; }

// After a pawn's quiet move: a two-square advance leaves its origin on the en passant stack.
inline void recordTwoSquareAdvance(Board& b, bool white, int from, int to) {
    if ((white ? from - to : to - from) == 16) b.enPassantStack.back() = static_cast<std::uint8_t>(from);
}

inline constexpr const std::int32_t (&kPsq)[16][64] = piece_square_sum.v;

// Promotions, en passant captures and castling (a pawn's word with the en passant bit counts
// whether it captures or not): the words that makeSpecial and unmakeSpecial take.
inline bool isSpecialMove(Move w, Kind kind, bool white) {
    if (kind == PAWN) return (w & (PROMOTION | EN_PASSANT)) != 0;
    return kind == KING && !(w & CAPTURE) && castlingOf(white, moveFrom(w), moveTo(w));
}

}  // namespace make_detail

template <int kKeep>
PEL_ALWAYS_INLINE void Board::putPiece(int code, bool white, int s) {
    using namespace make_detail;
    const U64 m = masks[s];
    pieces[code] |= m;
    occupied[white] |= m;
    if constexpr (kKeep & KEEP_ROTATED) setRot(*this, s);
    mailbox[s] = static_cast<std::uint8_t>(code);
    if constexpr (kKeep & KEEP_SCORE) psqScore += kPsq[code][s];
}

template <int kKeep>
PEL_ALWAYS_INLINE void Board::removePiece(int code, bool white, int s) {
    using namespace make_detail;
    const U64 m = masks[s];
    pieces[code] ^= m;
    occupied[white] ^= m;
    if constexpr (kKeep & KEEP_ROTATED) toggleRot(*this, s);
    mailbox[s] = 0;
    if constexpr (kKeep & KEEP_SCORE) psqScore -= kPsq[code][s];
}

template <int kKeep>
PEL_ALWAYS_INLINE void Board::relocatePiece(int code, bool white, int from, int to) {
    using namespace make_detail;
    const U64 mf = masks[from], mt = masks[to];
    moveBit(pieces[code], mf, mt);
    moveBit(occupied[white], mf, mt);
    if constexpr (kKeep & KEEP_ROTATED) {
        toggleRot(*this, from);
        setRot(*this, to);
    }
    mailbox[from] = 0;
    mailbox[to] = static_cast<std::uint8_t>(code);
    if constexpr (kKeep & KEEP_SCORE) psqScore += kPsq[code][to] - kPsq[code][from];
}

// addPiece for unmake: the square is known to be empty and the code comes from the word.
template <int kKeep>
inline void Board::restorePiece(int code, int s) {
    if (code == EMPTY || code > B_KING) {
        addPiece(code, s);  // reports a code that no piece has
        return;
    }
    putPiece<kKeep>(code, isWhite(code), s);
}

PEL_ALWAYS_INLINE void Board::doMove(Move w) {
    using namespace make_detail;
    enPassantStack.push_back(0);
    if (w & CLEARS_ANY) flags &= ~rightsOfWord(w);  // most words carry no right bit

    const int piece = movePiece(w);
    if (static_cast<unsigned>(piece - W_PAWN) > B_KING - W_PAWN) {  // piece 0 or above 12
        writeOut("ERROR : Unknown value in doMove");
        return;
    }
    const int from = moveFrom(w), to = moveTo(w);
    const bool white = isWhite(piece);
    const Kind kind = kindOf(piece, white);

    if (isSpecialMove(w, kind, white)) {
        makeSpecial(w);
    } else if (w & CAPTURE) {
        removePiece<KEEP_SCORE>(mailbox[to], !white, to);
        relocatePiece<KEEP_SCORE>(piece, white, from, to);
        toggleRot(*this, from);  // the target stays occupied
    } else {
        if (kind == PAWN) recordTwoSquareAdvance(*this, white, from, to);
        relocatePiece(piece, white, from, to);
    }
    flags ^= WHITE_TO_MOVE;
}

PEL_ALWAYS_INLINE void Board::undoMove(Move w) {
    using namespace make_detail;
    enPassantStack.pop_back();
    if (w & CLEARS_ANY) flags |= rightsOfWord(w);
    flags ^= WHITE_TO_MOVE;

    const int piece = movePiece(w);
    if (static_cast<unsigned>(piece - W_PAWN) > B_KING - W_PAWN) {  // piece 0 or above 12
        writeOut("ERROR : Unknown value in undoMove");
        return;
    }
    const int from = moveFrom(w), to = moveTo(w);
    const bool white = isWhite(piece);
    const Kind kind = kindOf(piece, white);

    if (isSpecialMove(w, kind, white)) {
        unmakeSpecial(w);
    } else if (w & CAPTURE) {
        relocatePiece<KEEP_SCORE>(piece, white, to, from);
        setRot(*this, from);  // the target stays occupied
        restorePiece<KEEP_SCORE>(moveCaptured(w), to);
    } else {
        relocatePiece(piece, white, to, from);
    }
}

// doMove and undoMove with what psqChangeOf established taken for granted. A capture's victim is
// an opponent's pawn to queen and the rotated boards keep the occupied target; a quiet move is
// no castling and no promotion, and a pawn's two-square advance still records its origin.
template <bool kCapture>
PEL_ALWAYS_INLINE void Board::doPrechecked(Move w, bool white, std::int32_t change) {
    using namespace make_detail;
    // The caller's psqChangeOf accepted the move with this change, for the side to move.
    PEL_EXPECT(white == whiteToMove() && kCapture == ((w & CAPTURE) != 0) && [&] {
        std::int32_t c;
        return psqChangeOf(w, white, c) && c == change;
    }());
    enPassantStack.push_back(0);
    if (w & CLEARS_ANY) flags &= ~rightsOfWord(w);  // most words carry no right bit
    const int piece = movePiece(w);
    const int from = moveFrom(w), to = moveTo(w);
    if (kCapture) {
        removePiece<0>(mailbox[to], !white, to);
        relocatePiece<0>(piece, white, from, to);
        toggleRot(*this, from);
    } else {
        if (piece == pieceOf(white, PAWN)) recordTwoSquareAdvance(*this, white, from, to);
        relocatePiece<KEEP_ROTATED>(piece, white, from, to);
    }
    psqScore += change;
    flags ^= WHITE_TO_MOVE;
}

template <bool kCapture>
PEL_ALWAYS_INLINE void Board::undoPrechecked(Move w, bool white, std::int32_t change) {
    using namespace make_detail;
    enPassantStack.pop_back();
    if (w & CLEARS_ANY) flags |= rightsOfWord(w);
    flags ^= WHITE_TO_MOVE;
    const int piece = movePiece(w);
    const int from = moveFrom(w), to = moveTo(w);
    if (kCapture) {
        relocatePiece<0>(piece, white, to, from);
        setRot(*this, from);
        putPiece<0>(moveCaptured(w), !white, to);
    } else {
        relocatePiece<KEEP_ROTATED>(piece, white, to, from);
    }
    psqScore -= change;
}

PEL_ALWAYS_INLINE void Board::doPrecheckedCapture(Move w, bool white, std::int32_t change) {
    doPrechecked<true>(w, white, change);
}
PEL_ALWAYS_INLINE void Board::undoPrecheckedCapture(Move w, bool white, std::int32_t change) {
    undoPrechecked<true>(w, white, change);
}

PEL_ALWAYS_INLINE void Board::doPrecheckedMove(Move w, bool white, std::int32_t change) {
    if (w & CAPTURE) doPrechecked<true>(w, white, change);
    else doPrechecked<false>(w, white, change);
}

PEL_ALWAYS_INLINE void Board::undoPrecheckedMove(Move w, bool white, std::int32_t change) {
    if (w & CAPTURE) undoPrechecked<true>(w, white, change);
    else undoPrechecked<false>(w, white, change);
}

PEL_ALWAYS_INLINE bool Board::psqChangeOf(Move w, bool white, std::int32_t& change) const {
    using namespace make_detail;
    const int piece = movePiece(w);
    const Kind kind = kindOf(piece, white);
    if (kind < PAWN || kind > QUEEN || (w & (PROMOTION | EN_PASSANT))) return false;
    const int from = moveFrom(w), to = moveTo(w);
    std::int32_t s = kPsq[piece][to] - kPsq[piece][from];
    if (w & CAPTURE) {
        // Only an opposing pawn to queen has a square value to take away.
        const int code = mailbox[to];
        if (static_cast<unsigned>(code - pieceOf(!white, PAWN)) > QUEEN - PAWN) return false;
        s -= kPsq[code][to];
    }
    change = s;
    return true;
}

inline bool Board::takesLastKing(Move w) const {
    const int piece = movePiece(w);
    if (!(w & CAPTURE) || piece == EMPTY || piece > B_KING) return false;
    const bool white = isWhite(piece);
    if (piece == pieceOf(white, PAWN) && (w & EN_PASSANT)) return false;
    const int to = moveTo(w);
    return mailbox[to] == pieceOf(!white, KING) && pieces[pieceOf(!white, KING)] == masks[to];
}

}  // namespace pel
