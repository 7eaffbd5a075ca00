// Make and unmake, defined inline: the search calls them at every node. The second half of
// board.h, which includes it at its end; not a header of its own.
#include <cstdio>

#include "board/bittables.h"
#include "board/checks.h"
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

inline constexpr const std::int32_t (&kPsq)[16][64] = piece_square_sum.v;

}  // namespace make_detail

// addPiece for unmake: the square is known to be empty and the code comes from the word.
inline void Board::restorePiece(int code, int s) {
    using namespace make_detail;
    if (code == EMPTY || code > B_KING) {
        addPiece(code, s);  // reports a code that no piece has
        return;
    }
    const U64 m = masks[s];
    if (code == W_KING) w_king_squares |= m;
    else if (code == B_KING) b_king_squares |= m;
    else pieceBoard(code) |= m;
    (isWhite(code) ? w_occupied : b_occupied) |= m;
    setRot(*this, s);
    mailbox[s] = static_cast<std::uint8_t>(code);
    psqScore += kPsq[code][s];
}

// Takes the opponent's piece off s. The mailbox names the one piece board that holds it, so
// only that board is cleared; the occupancy bit is toggled whatever stands there.
inline void Board::removeOpponent(bool white, int s) {
    using namespace make_detail;
    const U64 m = masks[s];
    (white ? b_occupied : w_occupied) ^= m;
    const int code = mailbox[s];
    const bool opponentPiece = static_cast<unsigned>(code - pieceOf(!white, PAWN)) <= QUEEN - PAWN;  // pawn to queen
    if (opponentPiece) {
        pieceBoard(code) &= ~m;
        psqScore -= kPsq[code][s];
    } else if (code == pieceOf(!white, KING)) {
        (white ? b_king_squares : w_king_squares) &= ~m;
    }
    mailbox[s] = 0;
}

PEL_ALWAYS_INLINE void Board::doMove(Move w) {
    using namespace make_detail;
    enPassantStack.push_back(0);
    if (w & CLEARS_ANY) flags &= ~rightsOfWord(w);  // most words carry no right bit

    const int piece = movePiece(w);
    if (static_cast<unsigned>(piece - W_PAWN) > B_KING - W_PAWN) {  // piece 0 or above 12
        std::fputs("ERROR : Unknown value in doMove", stdout);
        return;
    }
    const int from = moveFrom(w), to = moveTo(w);
    const U64 mf = masks[from], mt = masks[to];
    const bool white = isWhite(piece);
    U64& own = white ? w_occupied : b_occupied;
    const Kind kind = kindOf(piece, white);

    if (kind == PAWN && (w & PROMOTION)) {
        moveBit(own, mf, mt);
        pieceBoard(piece) ^= mf;
        psqScore -= kPsq[piece][from];
        const int promo = movePromotion(w);
        const bool ok = promo >= pieceOf(white, KNIGHT) && promo <= pieceOf(white, QUEEN);
        if (w & CAPTURE) {
            removeOpponent(white, to);
            toggleRot(*this, from);
        } else {
            toggleRot(*this, from);
            setRot(*this, to);
        }
        if (ok) {
            pieceBoard(promo) |= mt;
            psqScore += kPsq[promo][to];
        } else {
            std::fputs("Erreur promotionpiece", stdout);
            (white ? w_king_squares : b_king_squares) |= mt;  // occupied, in no piece board
        }
        mailbox[from] = 0;
        // Without a promoted piece the square reads as a king, as the bitboards say.
        mailbox[to] = static_cast<std::uint8_t>(ok ? promo : pieceOf(white, KING));
    } else {
        const Castling* c;
        if (w & CAPTURE) {
            if (kind == PAWN && (w & EN_PASSANT)) {
                const int v = white ? to + 8 : to - 8;  // the pawn taken stands behind `to`
                removeOpponent(white, v);
                toggleRot(*this, v);
                setRot(*this, to);
            } else {
                removeOpponent(white, to);
            }
        } else if (kind == KING && (c = castlingOf(white, from, to))) {
            const int rf = c->rookFrom, rt = c->rookTo;
            moveBit(own, masks[rf], masks[rt]);
            moveBit(pieceBoard(c->rook), masks[rf], masks[rt]);
            toggleRot(*this, rf);
            setRot(*this, rt);
            mailbox[rt] = mailbox[rf];
            mailbox[rf] = 0;
            setRot(*this, to);
        } else {
            setRot(*this, to);
            if (kind == PAWN && (white ? from - to : to - from) == 16)
                enPassantStack.back() = static_cast<std::uint8_t>(from);
        }
        moveBit(own, mf, mt);
        if (kind != KING) {
            moveBit(pieceBoard(piece), mf, mt);
            psqScore += kPsq[piece][to] - kPsq[piece][from];
        } else {
            moveBit(white ? w_king_squares : b_king_squares, mf, mt);
        }
        toggleRot(*this, from);
        mailbox[from] = 0;
        mailbox[to] = static_cast<std::uint8_t>(piece);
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
        std::fputs("ERROR : Unknown value in undoMove", stdout);
        return;
    }
    const int from = moveFrom(w), to = moveTo(w);
    const U64 mf = masks[from], mt = masks[to];
    const bool white = isWhite(piece);
    U64& own = white ? w_occupied : b_occupied;
    const Kind kind = kindOf(piece, white);
    const int captured = moveCaptured(w);

    if (kind == PAWN && (w & PROMOTION)) {
        own |= mf;
        own ^= mt;
        const int promoted = mailbox[to];
        for (int k = pieceOf(white, PAWN); k <= pieceOf(white, QUEEN); ++k) pieceBoard(k) &= ~mt;
        (white ? w_king_squares : b_king_squares) &= ~mt;
        pieceBoard(piece) |= mf;
        psqScore += kPsq[piece][from] - kPsq[promoted][to];
        mailbox[to] = 0;
        mailbox[from] = static_cast<std::uint8_t>(piece);
        if (w & CAPTURE) {
            restorePiece(captured, to);
            setRot(*this, from);
        } else {
            toggleRot(*this, to);
            setRot(*this, from);
        }
        return;
    }

    moveBit(own, mt, mf);
    if (kind != KING) {
        moveBit(pieceBoard(piece), mt, mf);
        psqScore += kPsq[piece][from] - kPsq[piece][to];
    } else {
        moveBit(white ? w_king_squares : b_king_squares, mt, mf);
    }
    mailbox[to] = 0;
    mailbox[from] = static_cast<std::uint8_t>(piece);
    if (w & CAPTURE) {
        if (kind == PAWN && (w & EN_PASSANT)) {
            const int v = white ? to + 8 : to - 8;
            restorePiece(captured, v);
            toggleRot(*this, to);
        } else {
            restorePiece(captured, to);
        }
    } else {
        const Castling* c;
        if (kind == KING && (c = castlingOf(white, from, to))) {
            const int rf = c->rookFrom, rt = c->rookTo;
            moveBit(own, masks[rt], masks[rf]);
            moveBit(pieceBoard(c->rook), masks[rt], masks[rf]);
            toggleRot(*this, rt);
            setRot(*this, rf);
            mailbox[rf] = mailbox[rt];
            mailbox[rt] = 0;
        }
        toggleRot(*this, to);
    }
    setRot(*this, from);
}

// doMove and undoMove with what psqChangeOf established taken for granted. A capture's victim is
// an opponent's pawn to queen (so only its own board and the opposing occupancy lose the square)
// and the rotated boards keep the occupied target; a quiet move is no castling and no promotion,
// and a pawn's two-square advance still records its origin.
template <bool kCapture>
PEL_ALWAYS_INLINE void Board::doPrechecked(Move w, bool white, std::int32_t change) {
    using namespace make_detail;
    // The caller's psqChangeOf accepted the move with this change, for the side to move.
    PEL_EXPECT(white == whiteToMove() && kCapture == ((w & CAPTURE) != 0) &&
               [&] { std::int32_t c; return psqChangeOf(w, white, c) && c == change; }());
    enPassantStack.push_back(0);
    if (w & CLEARS_ANY) flags &= ~rightsOfWord(w);  // most words carry no right bit
    const int piece = movePiece(w);
    const int from = moveFrom(w), to = moveTo(w);
    const U64 mf = masks[from], mt = masks[to];
    if (kCapture) {
        (white ? b_occupied : w_occupied) ^= mt;
        pieceBoard(mailbox[to]) &= ~mt;
    } else {
        setRot(*this, to);
        if (piece == pieceOf(white, PAWN) && (white ? from - to : to - from) == 16)
            enPassantStack.back() = static_cast<std::uint8_t>(from);
    }
    moveBit(white ? w_occupied : b_occupied, mf, mt);
    moveBit(pieceBoard(piece), mf, mt);
    psqScore += change;
    toggleRot(*this, from);
    mailbox[from] = 0;
    mailbox[to] = static_cast<std::uint8_t>(piece);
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
    const U64 mf = masks[from], mt = masks[to];
    moveBit(white ? w_occupied : b_occupied, mt, mf);
    moveBit(pieceBoard(piece), mt, mf);
    psqScore -= change;
    mailbox[from] = static_cast<std::uint8_t>(piece);
    if (kCapture) {
        const int captured = moveCaptured(w);
        pieceBoard(captured) |= mt;
        (white ? b_occupied : w_occupied) |= mt;
        mailbox[to] = static_cast<std::uint8_t>(captured);
    } else {
        mailbox[to] = 0;
        toggleRot(*this, to);
    }
    setRot(*this, from);
}

PEL_ALWAYS_INLINE void Board::doPrecheckedCapture(Move w, bool white, std::int32_t change) { doPrechecked<true>(w, white, change); }
PEL_ALWAYS_INLINE void Board::undoPrecheckedCapture(Move w, bool white, std::int32_t change) { undoPrechecked<true>(w, white, change); }

PEL_ALWAYS_INLINE void Board::doPrecheckedMove(Move w, bool white, std::int32_t change) {
    if (w & CAPTURE)
        doPrechecked<true>(w, white, change);
    else
        doPrechecked<false>(w, white, change);
}

PEL_ALWAYS_INLINE void Board::undoPrecheckedMove(Move w, bool white, std::int32_t change) {
    if (w & CAPTURE)
        undoPrechecked<true>(w, white, change);
    else
        undoPrechecked<false>(w, white, change);
}

PEL_ALWAYS_INLINE bool Board::psqChangeOf(Move w, bool white, std::int32_t& change) const {
    using namespace make_detail;
    const int piece = movePiece(w);
    const Kind kind = kindOf(piece, white);
    if (kind < PAWN || kind > QUEEN || (w & (PROMOTION | EN_PASSANT))) return false;
    const int from = moveFrom(w), to = moveTo(w);
    std::int32_t s = kPsq[piece][to] - kPsq[piece][from];
    if (w & CAPTURE) {
        // As removeOpponent: only an opposing pawn to queen has a square value to take away.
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
    return mailbox[to] == pieceOf(!white, KING) && (white ? b_king_squares : w_king_squares) == masks[to];
}

}  // namespace pel
