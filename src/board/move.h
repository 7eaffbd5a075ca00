// The 32-bit move word.
#pragma once
#include <cstdint>

#include "board/pieces.h"

namespace pel {

using Move = std::uint32_t;

constexpr Move CAPTURE = 1u << 20;
constexpr Move PROMOTION = 1u << 21;
// doMove and undoMove shift these four bits down by 22 as one table index, so they must stay
// adjacent.
constexpr Move CLEARS_WHITE_QUEENSIDE = 1u << 22;
constexpr Move CLEARS_WHITE_KINGSIDE = 1u << 23;
constexpr Move CLEARS_BLACK_QUEENSIDE = 1u << 24;
constexpr Move CLEARS_BLACK_KINGSIDE = 1u << 25;
// Tested only together with CAPTURE; the victim then stands one rank behind the target square, not
// on it.
constexpr Move EN_PASSANT = 1u << 26;

constexpr Square moveTo(Move m) { return static_cast<Square>(m & 0x3F); }
constexpr Square moveFrom(Move m) { return static_cast<Square>((m >> 6) & 0x3F); }
// The four-bit piece fields: a piece code, or for a word that no generator makes 13..15.
constexpr Piece moveCaptured(Move m) { return static_cast<Piece>((m >> 12) & 0xF); }
constexpr Piece movePromotion(Move m) { return static_cast<Piece>((m >> 16) & 0xF); }
constexpr Piece movePiece(Move m) { return static_cast<Piece>(m >> 28); }

// Nothing is masked, so squares must be 0..63: W_PAWN from E2 (51) to E4 (35) gives 0x10000CE3.
constexpr Move makeMove(Piece piece, Square from, Square to) {
    return (static_cast<Move>(piece) << 28) | (static_cast<Move>(from) << 6) | static_cast<Move>(to);
}
constexpr Move withCapture(Move m, Piece captured) { return m | CAPTURE | (static_cast<Move>(captured) << 12); }
// The piece field stays the pawn, which undoMove puts back.
constexpr Move withPromotion(Move m, Piece promotion) { return m | PROMOTION | (static_cast<Move>(promotion) << 16); }

}  // namespace pel
