// Castling: the four castlings, and the rights that a move clears.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/pieces.h"

namespace pel {

// The castling rights in Board::flags.
constexpr int CASTLE_BLACK_KINGSIDE = 0x020;
constexpr int CASTLE_BLACK_QUEENSIDE = 0x040;
constexpr int CASTLE_WHITE_KINGSIDE = 0x080;
constexpr int CASTLE_WHITE_QUEENSIDE = 0x100;
constexpr int CASTLE_WHITE = CASTLE_WHITE_KINGSIDE | CASTLE_WHITE_QUEENSIDE;
constexpr int CASTLE_BLACK = CASTLE_BLACK_KINGSIDE | CASTLE_BLACK_QUEENSIDE;
constexpr int CASTLE_ANY = CASTLE_WHITE | CASTLE_BLACK;
// All four right bits of a move word.
constexpr Move CLEARS_ANY = CLEARS_WHITE_QUEENSIDE | CLEARS_WHITE_KINGSIDE | CLEARS_BLACK_QUEENSIDE |
                            CLEARS_BLACK_KINGSIDE;

// One castling: the right it needs and the word bit that clears that right, the king's and the
// rook's moves, the squares between them that must be empty and the squares the king starts on,
// crosses and reaches, which must not be attacked.
struct Castling {
    int right;
    Move clears;
    bool kingside;
    Piece king, rook;
    Square kingFrom, kingTo, rookFrom, rookTo;
    std::uint64_t mustBeEmpty, mustBeSafe;
};

// White's two, then Black's; kingside first.
inline constexpr Castling kCastlings[4] = {
    {CASTLE_WHITE_KINGSIDE, CLEARS_WHITE_KINGSIDE, true, W_KING, W_ROOK, E1, G1, H1, F1, squareBit(F1) | squareBit(G1),
     squareBit(E1) | squareBit(F1) | squareBit(G1)},
    {CASTLE_WHITE_QUEENSIDE, CLEARS_WHITE_QUEENSIDE, false, W_KING, W_ROOK, E1, C1, A1, D1,
     squareBit(D1) | squareBit(C1) | squareBit(B1), squareBit(E1) | squareBit(D1) | squareBit(C1)},
    {CASTLE_BLACK_KINGSIDE, CLEARS_BLACK_KINGSIDE, true, B_KING, B_ROOK, E8, G8, H8, F8, squareBit(F8) | squareBit(G8),
     squareBit(E8) | squareBit(F8) | squareBit(G8)},
    {CASTLE_BLACK_QUEENSIDE, CLEARS_BLACK_QUEENSIDE, false, B_KING, B_ROOK, E8, C8, A8, D8,
     squareBit(D8) | squareBit(C8) | squareBit(B8), squareBit(E8) | squareBit(D8) | squareBit(C8)}};

// The two castlings of a colour.
constexpr const Castling* castlingsOf(Colour c) { return kCastlings + (c == WHITE ? 0 : 2); }

// The castling that a king's move from `from` to `to` makes, or nullptr. Written per colour
// so that the squares are constants.
constexpr const Castling* castlingOf(Colour c, Square from, Square to) {
    if (c == WHITE) {
        if (from != kCastlings[0].kingFrom) return nullptr;
        if (to == kCastlings[0].kingTo) return &kCastlings[0];
        if (to == kCastlings[1].kingTo) return &kCastlings[1];
    } else {
        if (from != kCastlings[2].kingFrom) return nullptr;
        if (to == kCastlings[2].kingTo) return &kCastlings[2];
        if (to == kCastlings[3].kingTo) return &kCastlings[3];
    }
    return nullptr;
}

namespace castling_detail {

// A held right is cleared by every move of its king, wherever the king stands, and by every
// move from or onto its rook's corner. The lookups below say so for each piece and square.
struct RightTables {
    Move bySquare[64];  // the right of a rook's corner
    Move byPiece[16];   // both rights of a king
    Move ofFlags[16];   // the word bits of the rights held, by (flags >> 5) & 15
    int ofWord[16];     // the rights named by a word's right bits, by (word >> 22) & 15
    constexpr RightTables() : bySquare(), byPiece(), ofFlags(), ofWord() {
        for (const Castling& c : kCastlings) {
            bySquare[c.rookFrom] |= c.clears;
            byPiece[c.king] |= c.clears;
            for (int i = 0; i < 16; ++i) {
                if ((i << 5) & c.right) ofFlags[i] |= c.clears;
                if ((static_cast<Move>(i) << 22) & c.clears) ofWord[i] |= c.right;
            }
        }
    }
};
inline constexpr RightTables kRights{};

}  // namespace castling_detail

// The word bits of the rights that `flags` holds.
constexpr Move heldRightBits(int flags) { return castling_detail::kRights.ofFlags[(flags >> 5) & 0xF]; }
// The rights in Board::flags that the right bits of a word name.
constexpr int rightsOfWord(Move w) { return castling_detail::kRights.ofWord[(w >> 22) & 0xF]; }

// The right bits of the word of a move of `piece` from `from` to `to`: the rights held in
// `flags` that the move clears.
constexpr Move rightsClearedBy(Piece piece, Square from, Square to, int flags) {
    using castling_detail::kRights;
    return (kRights.byPiece[piece] | kRights.bySquare[from] | kRights.bySquare[to]) & heldRightBits(flags);
}
// The part that a move clears by leaving `from`. While a right is held its rook stands on its
// corner, so a quiet move never lands on such a corner, and a capture does only on an
// opposing one.
constexpr Move rightsClearedLeaving(Piece piece, Square from, int flags) {
    using castling_detail::kRights;
    return (kRights.byPiece[piece] | kRights.bySquare[from]) & heldRightBits(flags);
}

}  // namespace pel
