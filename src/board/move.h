// The 32-bit move word.
#pragma once
#include <cstdint>

#include "board/pieces.h"

namespace pel {

using Move = std::uint32_t;

constexpr Move CAPTURE = 1u << 20;
constexpr Move PROMOTION = 1u << 21;
constexpr Move CLEARS_WHITE_QUEENSIDE = 1u << 22;
constexpr Move CLEARS_WHITE_KINGSIDE = 1u << 23;
constexpr Move CLEARS_BLACK_QUEENSIDE = 1u << 24;
constexpr Move CLEARS_BLACK_KINGSIDE = 1u << 25;
constexpr Move EN_PASSANT = 1u << 26;

constexpr int moveTo(Move m) { return static_cast<int>(m & 0x3F); }
constexpr int moveFrom(Move m) { return static_cast<int>((m >> 6) & 0x3F); }
constexpr int moveCaptured(Move m) { return static_cast<int>((m >> 12) & 0xF); }
constexpr int movePromotion(Move m) { return static_cast<int>((m >> 16) & 0xF); }
constexpr int movePiece(Move m) { return static_cast<int>(m >> 28); }

constexpr Move makeMove(int piece, int from, int to) {
    return (static_cast<Move>(piece) << 28) | (static_cast<Move>(from) << 6) | static_cast<Move>(to);
}
constexpr Move withCapture(Move m, int captured) { return m | CAPTURE | (static_cast<Move>(captured) << 12); }
constexpr Move withPromotion(Move m, int promotion) { return m | PROMOTION | (static_cast<Move>(promotion) << 16); }

}  // namespace pel
