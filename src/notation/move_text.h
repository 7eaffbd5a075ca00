// Pieces shared by the two move readers and writers.
#pragma once
#include "board/board.h"
#include "board/move.h"

namespace pel {

// The right bit of a corner square (h1, a1, h8, a8) when that right is held, else 0.
inline Move cornerRightBit(int square, int flags) {
    switch (square) {
        case 56: return (flags & CASTLE_WHITE_KINGSIDE) ? CLEARS_WHITE_KINGSIDE : 0;
        case 63: return (flags & CASTLE_WHITE_QUEENSIDE) ? CLEARS_WHITE_QUEENSIDE : 0;
        case 0: return (flags & CASTLE_BLACK_KINGSIDE) ? CLEARS_BLACK_KINGSIDE : 0;
        case 7: return (flags & CASTLE_BLACK_QUEENSIDE) ? CLEARS_BLACK_QUEENSIDE : 0;
        default: return 0;
    }
}

// The bits of both of a king's rights that are held; 0 for any other piece.
inline Move kingRightBits(int piece, int flags) {
    Move w = 0;
    if (piece == W_KING) {
        if (flags & CASTLE_WHITE_KINGSIDE) w |= CLEARS_WHITE_KINGSIDE;
        if (flags & CASTLE_WHITE_QUEENSIDE) w |= CLEARS_WHITE_QUEENSIDE;
    } else if (piece == B_KING) {
        if (flags & CASTLE_BLACK_KINGSIDE) w |= CLEARS_BLACK_KINGSIDE;
        if (flags & CASTLE_BLACK_QUEENSIDE) w |= CLEARS_BLACK_QUEENSIDE;
    }
    return w;
}

// "O-O" or "O-O-O" for a king's castling move from its home square, else nullptr.
inline const char* castlingText(int piece, int from, int to) {
    if ((piece == W_KING && from == 59) || (piece == B_KING && from == 3)) {
        if (to == from - 2) return "O-O";
        if (to == from + 2) return "O-O-O";
    }
    return nullptr;
}

}  // namespace pel
