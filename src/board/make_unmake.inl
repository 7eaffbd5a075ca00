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

inline void setRot(Board& b, Square s) {
    b.occupiedRl90 |= kRot.rl90_bit[s];
    b.occupiedA8h1 |= kRot.a8h1_bit[s];
    b.occupiedA1h8 |= kRot.a1h8_bit[s];
}
inline void toggleRot(Board& b, Square s) {
    b.occupiedRl90 ^= kRot.rl90_bit[s];
    b.occupiedA8h1 ^= kRot.a8h1_bit[s];
    b.occupiedA1h8 ^= kRot.a1h8_bit[s];
}
inline void moveBit(U64& x, U64 from, U64 to) { x = (x ^ from) | to; }

// After a pawn's quiet move: a two-square advance leaves its origin on the en passant stack.
inline void recordTwoSquareAdvance(Board& b, Colour us, Square from, Square to) {
    if (to == from + pawnPush(us) + pawnPush(us)) b.enPassantStack.back() = static_cast<std::uint8_t>(from);
}

inline constexpr const std::int32_t (&kPsq)[16][64] = piece_square_sum.v;

// Promotions, en passant captures and castling (a pawn's word with the en passant bit counts
// whether it captures or not): the words that makeSpecial and unmakeSpecial take.
inline bool isSpecialMove(Move w, Kind kind, Colour us) {
    if (kind == PAWN) return (w & (PROMOTION | EN_PASSANT)) != 0;
    return kind == KING && !(w & CAPTURE) && castlingOf(us, moveFrom(w), moveTo(w));
}

}  // namespace make_detail

template <int kKeep>
PEL_ALWAYS_INLINE void Board::putPiece(Piece code, Colour c, Square s) {
    using namespace make_detail;
    const U64 m = kSquareBits.v[s];
    pieces[code] |= m;
    occupied[c] |= m;
    if constexpr (kKeep & KEEP_ROTATED) setRot(*this, s);
    mailbox[s] = static_cast<std::uint8_t>(code);
    if constexpr (kKeep & KEEP_SCORE) psqScore += kPsq[code][s];
}

template <int kKeep>
PEL_ALWAYS_INLINE void Board::removePiece(Piece code, Colour c, Square s) {
    using namespace make_detail;
    const U64 m = kSquareBits.v[s];
    pieces[code] ^= m;
    occupied[c] ^= m;
    if constexpr (kKeep & KEEP_ROTATED) toggleRot(*this, s);
    mailbox[s] = 0;
    if constexpr (kKeep & KEEP_SCORE) psqScore -= kPsq[code][s];
}

template <int kKeep>
PEL_ALWAYS_INLINE void Board::relocatePiece(Piece code, Colour c, Square from, Square to) {
    using namespace make_detail;
    const U64 mf = kSquareBits.v[from], mt = kSquareBits.v[to];
    moveBit(pieces[code], mf, mt);
    moveBit(occupied[c], mf, mt);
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
inline void Board::restorePiece(Piece code, Square s) {
    if (code == EMPTY || code > B_KING) {
        addPiece(code, s);  // reports a code that no piece has
        return;
    }
    putPiece<kKeep>(code, colourOf(code), s);
}

PEL_ALWAYS_INLINE void Board::doMove(Move w) {
    using namespace make_detail;
    enPassantStack.emplace_back();
    if (w & CLEARS_ANY) flags &= ~rightsOfWord(w);  // most words carry no right bit

    const Piece piece = movePiece(w);
    if (static_cast<unsigned>(piece - W_PAWN) > B_KING - W_PAWN) {  // piece 0 or above 12
        writeOut("ERROR : Unknown value in doMove");
        return;
    }
    const Square from = moveFrom(w), to = moveTo(w);
    const Colour us = colourOf(piece);
    const Kind kind = kindOf(piece, us);

    if (isSpecialMove(w, kind, us)) {
        makeSpecial(w);
    } else if (w & CAPTURE) {
        removePiece<KEEP_SCORE>(pieceAt(to), ~us, to);
        relocatePiece<KEEP_SCORE>(piece, us, from, to);
        toggleRot(*this, from);  // the target stays occupied
    } else {
        if (kind == PAWN) recordTwoSquareAdvance(*this, us, from, to);
        relocatePiece(piece, us, from, to);
    }
    flags ^= WHITE_TO_MOVE;
}

PEL_ALWAYS_INLINE void Board::undoMove(Move w) {
    using namespace make_detail;
    enPassantStack.pop_back();
    if (w & CLEARS_ANY) flags |= rightsOfWord(w);
    flags ^= WHITE_TO_MOVE;

    const Piece piece = movePiece(w);
    if (static_cast<unsigned>(piece - W_PAWN) > B_KING - W_PAWN) {  // piece 0 or above 12
        writeOut("ERROR : Unknown value in undoMove");
        return;
    }
    const Square from = moveFrom(w), to = moveTo(w);
    const Colour us = colourOf(piece);
    const Kind kind = kindOf(piece, us);

    if (isSpecialMove(w, kind, us)) {
        unmakeSpecial(w);
    } else if (w & CAPTURE) {
        relocatePiece<KEEP_SCORE>(piece, us, to, from);
        setRot(*this, from);  // the target stays occupied
        restorePiece<KEEP_SCORE>(moveCaptured(w), to);
    } else {
        relocatePiece(piece, us, to, from);
    }
}

// doMove and undoMove with what psqChangeOf established taken for granted. A capture's victim is
// an opponent's pawn to queen and the rotated boards keep the occupied target; a quiet move is
// no castling and no promotion, and a pawn's two-square advance still records its origin.
template <bool kCapture>
PEL_ALWAYS_INLINE void Board::doPrechecked(Move w, Colour us, std::int32_t change) {
    using namespace make_detail;
    // The caller's psqChangeOf accepted the move with this change, for the side to move.
    PEL_EXPECT(us == sideToMove() && kCapture == ((w & CAPTURE) != 0) && [&] {
        std::int32_t c;
        return psqChangeOf(w, us, c) && c == change;
    }());
    enPassantStack.emplace_back();
    if (w & CLEARS_ANY) flags &= ~rightsOfWord(w);  // most words carry no right bit
    const Piece piece = movePiece(w);
    const Square from = moveFrom(w), to = moveTo(w);
    if (kCapture) {
        removePiece<0>(pieceAt(to), ~us, to);
        relocatePiece<0>(piece, us, from, to);
        toggleRot(*this, from);
    } else {
        if (piece == pieceOf(us, PAWN)) recordTwoSquareAdvance(*this, us, from, to);
        relocatePiece<KEEP_ROTATED>(piece, us, from, to);
    }
    psqScore += change;
    flags ^= WHITE_TO_MOVE;
}

template <bool kCapture>
PEL_ALWAYS_INLINE void Board::undoPrechecked(Move w, Colour us, std::int32_t change, int flagsBefore) {
    using namespace make_detail;
    enPassantStack.pop_back();
    flags = flagsBefore;
    const Piece piece = movePiece(w);
    const Square from = moveFrom(w), to = moveTo(w);
    if (kCapture) {
        relocatePiece<0>(piece, us, to, from);
        setRot(*this, from);
        putPiece<0>(moveCaptured(w), ~us, to);
    } else {
        relocatePiece<KEEP_ROTATED>(piece, us, to, from);
    }
    psqScore -= change;
}

PEL_ALWAYS_INLINE void Board::doPrecheckedCapture(Move w, Colour us, std::int32_t change) {
    doPrechecked<true>(w, us, change);
}
PEL_ALWAYS_INLINE void Board::undoPrecheckedCapture(Move w, Colour us, std::int32_t change, int flagsBefore) {
    undoPrechecked<true>(w, us, change, flagsBefore);
}

PEL_ALWAYS_INLINE void Board::doPrecheckedMove(Move w, Colour us, std::int32_t change) {
    if (w & CAPTURE) doPrechecked<true>(w, us, change);
    else doPrechecked<false>(w, us, change);
}

PEL_ALWAYS_INLINE void Board::undoPrecheckedMove(Move w, Colour us, std::int32_t change, int flagsBefore) {
    if (w & CAPTURE) undoPrechecked<true>(w, us, change, flagsBefore);
    else undoPrechecked<false>(w, us, change, flagsBefore);
}

PEL_ALWAYS_INLINE bool Board::psqChangeOf(Move w, Colour us, std::int32_t& change) const {
    using namespace make_detail;
    const Piece piece = movePiece(w);
    const Kind kind = kindOf(piece, us);
    if (kind < PAWN || kind > QUEEN || (w & (PROMOTION | EN_PASSANT))) return false;
    const Square from = moveFrom(w), to = moveTo(w);
    std::int32_t s = kPsq[piece][to] - kPsq[piece][from];
    if (w & CAPTURE) {
        // Only an opposing pawn to queen has a square value to take away.
        const Piece code = pieceAt(to);
        if (static_cast<unsigned>(code - pieceOf(~us, PAWN)) > QUEEN - PAWN) return false;
        s -= kPsq[code][to];
    }
    change = s;
    return true;
}

inline bool Board::takesLastKing(Move w) const {
    const Piece piece = movePiece(w);
    if (!(w & CAPTURE) || piece == EMPTY || piece > B_KING) return false;
    const Colour us = colourOf(piece);
    if (piece == pieceOf(us, PAWN) && (w & EN_PASSANT)) return false;
    const Square to = moveTo(w);
    return pieceAt(to) == pieceOf(~us, KING) && pieces[pieceOf(~us, KING)] == kSquareBits.v[to];
}

}  // namespace pel
