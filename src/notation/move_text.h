// Pieces shared by the two move readers and writers.
#pragma once
#include "board/board.h"
#include "board/castling.h"
#include "board/move.h"

namespace pel {

// "O-O" or "O-O-O" for a king's castling move from its home square, else nullptr.
inline const char* castlingText(Piece piece, Square from, Square to) {
    if (piece != W_KING && piece != B_KING) return nullptr;
    const Castling* c = castlingOf(colourOf(piece), from, to);
    if (!c) return nullptr;
    return c->kingside ? "O-O" : "O-O-O";
}

}  // namespace pel
