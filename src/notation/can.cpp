#include <cstring>

#include "notation/move_text.h"
#include "notation/parser.h"

namespace pel {

int squareIndex(const char* name) {
    if (name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return -1;
    return 8 * (8 - (name[1] - '0')) + (7 - (name[0] - 'a'));
}

namespace {

const char kPromotionLetter[16] = {0, 0, 'n', 'b', 'r', 'q', 0, 0, 'n', 'b', 'r', 'q', 0, 0, 0, 0};

}  // namespace

Move CANMoveParser::parse(const char* text, const Board& board) {
    // Fewer than four characters, or no two square names: a word no generator produces.
    const std::size_t len = std::strlen(text);
    if (len < 4) return 0;
    const int from = squareIndex(text);
    const int to = squareIndex(text + 2);
    if (from < 0 || to < 0) return 0;

    const int piece = board.pieceAt(from);
    Move w = makeMove(piece, from, to);
    const int flags = board.flags;
    if (len == 5) {
        w |= PROMOTION;
        int promo = 0;
        switch (text[4]) {
            case 'n': promo = 2; break;
            case 'b': promo = 3; break;
            case 'r': promo = 4; break;
            case 'q': promo = 5; break;
            default: break;
        }
        if (promo && piece == W_PAWN) w |= static_cast<Move>(promo) << 16;
        if (promo && piece == B_PAWN) w |= static_cast<Move>(promo + 6) << 16;
    }
    const int target = board.pieceAt(to);
    if (target != EMPTY) w = withCapture(w, target) | cornerRightBit(to, flags);
    w |= kingRightBits(piece, flags);
    w |= cornerRightBit(from, flags);
    const int top = board.historyTop();
    if (top != 0 && target == EMPTY) {
        if (piece == W_PAWN && from >= 17 && from <= 31 && (to == from - 7 || to == from - 9))
            w = withCapture(w, B_PAWN) | EN_PASSANT;
        else if (piece == B_PAWN && from >= 25 && from <= 39 && (to == from + 7 || to == from + 9))
            w = withCapture(w, W_PAWN) | EN_PASSANT;
    }
    return w;
}

std::string CANMoveParser::format(Move move, const Board& board) {
    const int from = moveFrom(move), to = moveTo(move);
    const int piece = board.pieceAt(from);
    std::string text;
    if (const char* castle = castlingText(piece, from, to)) {
        text = castle;
    } else {
        text = square_names[from];
        text += (move & CAPTURE) ? 'x' : '-';
        text += square_names[to];
    }
    if (move & PROMOTION) {
        const char letter = kPromotionLetter[movePromotion(move)];
        if (letter) text += letter;
    }
    return text;
}

std::string formatPlain(Move move) {
    std::string text = square_names[moveFrom(move)];
    text += square_names[moveTo(move)];
    if (move & PROMOTION) {
        const char letter = kPromotionLetter[movePromotion(move)];
        if (letter) text += letter;
    }
    return text;
}

}  // namespace pel
