// Make and unmake, defined inline: the search calls them at every node.
#pragma once
#include <cstdio>

#include "board/bittables.h"
#include "board/board.h"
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

}  // namespace make_detail

namespace make_detail {

inline constexpr const std::int32_t (&kPsq)[16][64] = piece_square_sum.v;

// The castling rights named by the four right bits of a word (bits 22..25), so that make and
// unmake change them with one mask instead of four tests.
struct RightsOfWord {
    int v[16];
    constexpr RightsOfWord() : v() {
        for (int i = 0; i < 16; ++i) {
            const Move w = static_cast<Move>(i) << 22;
            if (w & CLEARS_WHITE_KINGSIDE) v[i] |= CASTLE_WHITE_KINGSIDE;
            if (w & CLEARS_WHITE_QUEENSIDE) v[i] |= CASTLE_WHITE_QUEENSIDE;
            if (w & CLEARS_BLACK_KINGSIDE) v[i] |= CASTLE_BLACK_KINGSIDE;
            if (w & CLEARS_BLACK_QUEENSIDE) v[i] |= CASTLE_BLACK_QUEENSIDE;
        }
    }
};
inline constexpr RightsOfWord kRightsOfWordTable{};
inline constexpr const int (&kRightsOfWord)[16] = kRightsOfWordTable.v;
// Most moves carry no right bit: make and unmake test for one before the lookup, which would
// change nothing.
inline constexpr Move kRightBits = CLEARS_WHITE_QUEENSIDE | CLEARS_WHITE_KINGSIDE | CLEARS_BLACK_QUEENSIDE | CLEARS_BLACK_KINGSIDE;

// Rook squares of the four castling moves, by king destination; -1 when the move is not castling.
inline bool castlingRook(bool white, int from, int to, int& rf, int& rt) {
    if (white) {
        if (from != 59) return false;
        if (to == 57) { rf = 56; rt = 58; return true; }
        if (to == 61) { rf = 63; rt = 60; return true; }
    } else {
        if (from != 3) return false;
        if (to == 1) { rf = 0; rt = 2; return true; }
        if (to == 5) { rf = 7; rt = 4; return true; }
    }
    return false;
}

}  // namespace make_detail

// addPiece for unmake: the square is known to be empty and the code comes from the word.
inline void Board::restorePiece(int code, int s) {
    using namespace make_detail;
    if (code == EMPTY || code > 12) {
        addPiece(code, s);  // reports a code that no piece has
        return;
    }
    const U64 m = masks[s];
    if (code == W_KING) w_king_squares |= m;
    else if (code == B_KING) b_king_squares |= m;
    else pieceBoard(code) |= m;
    (code <= 6 ? w_occupied : b_occupied) |= m;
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
    const bool opponentPiece = static_cast<unsigned>(code - (white ? B_PAWN : W_PAWN)) <= W_QUEEN - W_PAWN;
    if (opponentPiece) {
        pieceBoard(code) &= ~m;
        psqScore -= kPsq[code][s];
    } else if (code == (white ? B_KING : W_KING)) {
        (white ? b_king_squares : w_king_squares) &= ~m;
    }
    mailbox[s] = 0;
}

PEL_ALWAYS_INLINE void Board::doMove(Move w) {
    using namespace make_detail;
    history.push_back(0);
    if (w & kRightBits) flags &= ~kRightsOfWord[(w >> 22) & 0xF];

    const int piece = movePiece(w);
    if (static_cast<unsigned>(piece - 1) > 11u) {  // piece 0 or above 12
        std::fputs("ERROR : Unknown value in doMove", stdout);
        return;
    }
    const int from = moveFrom(w), to = moveTo(w);
    const U64 mf = masks[from], mt = masks[to];
    const bool white = piece <= 6;
    U64& own = white ? w_occupied : b_occupied;
    const int kind = white ? piece : piece - 6;  // 1 pawn .. 6 king

    if (kind == 1 && (w & PROMOTION)) {
        moveBit(own, mf, mt);
        pieceBoard(piece) ^= mf;
        psqScore -= kPsq[piece][from];
        const int promo = movePromotion(w);
        const bool ok = white ? (promo >= W_KNIGHT && promo <= W_QUEEN) : (promo >= B_KNIGHT && promo <= B_QUEEN);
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
        mailbox[to] = static_cast<std::uint8_t>(ok ? promo : (white ? W_KING : B_KING));
    } else {
        int rf, rt;
        if (w & CAPTURE) {
            if (kind == 1 && (w & EN_PASSANT)) {
                const int v = white ? to + 8 : to - 8;
                removeOpponent(white, v);
                toggleRot(*this, v);
                setRot(*this, to);
            } else {
                removeOpponent(white, to);
            }
        } else if (kind == 6 && castlingRook(white, from, to, rf, rt)) {
            const int rook = white ? W_ROOK : B_ROOK;
            moveBit(own, masks[rf], masks[rt]);
            moveBit(pieceBoard(rook), masks[rf], masks[rt]);
            toggleRot(*this, rf);
            setRot(*this, rt);
            mailbox[rt] = mailbox[rf];
            mailbox[rf] = 0;
            setRot(*this, to);
        } else {
            setRot(*this, to);
            if (kind == 1 && ((white && from - to == 16) || (!white && to - from == 16)))
                history.back() = static_cast<std::uint8_t>(from);
        }
        moveBit(own, mf, mt);
        if (kind != 6) {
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
    history.pop_back();
    if (w & kRightBits) flags |= kRightsOfWord[(w >> 22) & 0xF];
    flags ^= WHITE_TO_MOVE;

    const int piece = movePiece(w);
    if (static_cast<unsigned>(piece - 1) > 11u) {  // piece 0 or above 12
        std::fputs("ERROR : Unknown value in undoMove", stdout);
        return;
    }
    const int from = moveFrom(w), to = moveTo(w);
    const U64 mf = masks[from], mt = masks[to];
    const bool white = piece <= 6;
    U64& own = white ? w_occupied : b_occupied;
    const int kind = white ? piece : piece - 6;
    const int captured = moveCaptured(w);

    if (kind == 1 && (w & PROMOTION)) {
        own |= mf;
        own ^= mt;
        const int promoted = mailbox[to];
        const int base = white ? W_PAWN : B_PAWN;
        for (int k = base; k < base + 5; ++k) pieceBoard(k) &= ~mt;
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
    if (kind != 6) {
        moveBit(pieceBoard(piece), mt, mf);
        psqScore += kPsq[piece][from] - kPsq[piece][to];
    } else {
        moveBit(white ? w_king_squares : b_king_squares, mt, mf);
    }
    mailbox[to] = 0;
    mailbox[from] = static_cast<std::uint8_t>(piece);
    int rf, rt;
    if (w & CAPTURE) {
        if (kind == 1 && (w & EN_PASSANT)) {
            const int v = white ? to + 8 : to - 8;
            restorePiece(captured, v);
            toggleRot(*this, to);
        } else {
            restorePiece(captured, to);
        }
    } else {
        if (kind == 6 && castlingRook(white, from, to, rf, rt)) {
            const int rook = white ? W_ROOK : B_ROOK;
            moveBit(own, masks[rt], masks[rf]);
            moveBit(pieceBoard(rook), masks[rt], masks[rf]);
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
PEL_ALWAYS_INLINE void Board::doPlain(Move w, bool white, std::int32_t change) {
    using namespace make_detail;
    history.push_back(0);
    if (w & kRightBits) flags &= ~kRightsOfWord[(w >> 22) & 0xF];
    const int piece = movePiece(w);
    const int from = moveFrom(w), to = moveTo(w);
    const U64 mf = masks[from], mt = masks[to];
    if (kCapture) {
        (white ? b_occupied : w_occupied) ^= mt;
        pieceBoard(mailbox[to]) &= ~mt;
    } else {
        setRot(*this, to);
        if (piece == (white ? W_PAWN : B_PAWN) && (white ? from - to : to - from) == 16)
            history.back() = static_cast<std::uint8_t>(from);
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
PEL_ALWAYS_INLINE void Board::undoPlain(Move w, bool white, std::int32_t change) {
    using namespace make_detail;
    history.pop_back();
    if (w & kRightBits) flags |= kRightsOfWord[(w >> 22) & 0xF];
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

PEL_ALWAYS_INLINE void Board::doPlainCapture(Move w, bool white, std::int32_t change) { doPlain<true>(w, white, change); }
PEL_ALWAYS_INLINE void Board::undoPlainCapture(Move w, bool white, std::int32_t change) { undoPlain<true>(w, white, change); }

PEL_ALWAYS_INLINE void Board::doPlainMove(Move w, bool white, std::int32_t change) {
    if (w & CAPTURE)
        doPlain<true>(w, white, change);
    else
        doPlain<false>(w, white, change);
}

PEL_ALWAYS_INLINE void Board::undoPlainMove(Move w, bool white, std::int32_t change) {
    if (w & CAPTURE)
        undoPlain<true>(w, white, change);
    else
        undoPlain<false>(w, white, change);
}

PEL_ALWAYS_INLINE bool Board::psqChangeOf(Move w, bool white, std::int32_t& change) const {
    using namespace make_detail;
    const int piece = movePiece(w);
    const int kind = white ? piece : piece - 6;
    if (kind < W_PAWN || kind > W_QUEEN || (w & (PROMOTION | EN_PASSANT))) return false;
    const int from = moveFrom(w), to = moveTo(w);
    std::int32_t s = kPsq[piece][to] - kPsq[piece][from];
    if (w & CAPTURE) {
        // As removeOpponent: only an opposing pawn to queen has a square value to take away.
        const int code = mailbox[to];
        if (static_cast<unsigned>(code - (white ? B_PAWN : W_PAWN)) > W_QUEEN - W_PAWN) return false;
        s -= kPsq[code][to];
    }
    change = s;
    return true;
}

inline bool Board::takesLastKing(Move w) const {
    const int piece = movePiece(w);
    if (!(w & CAPTURE) || piece == 0 || piece > 12) return false;
    const bool white = piece <= 6;
    if (piece == (white ? W_PAWN : B_PAWN) && (w & EN_PASSANT)) return false;
    const int to = moveTo(w);
    return mailbox[to] == (white ? B_KING : W_KING) && (white ? b_king_squares : w_king_squares) == masks[to];
}

}  // namespace pel
