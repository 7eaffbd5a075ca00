#include <cstring>

#include "notation/move_text.h"
#include "notation/parser.h"

namespace pel {

int squareIndex(const char* name) {
    if (name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return -1;
    return squareAt(static_cast<File>(name[0] - 'a'), static_cast<Rank>(name[1] - '1'));
}

namespace {

const char kPromotionLetter[16] = {0, 0, 'n', 'b', 'r', 'q', 0, 0, 'n', 'b', 'r', 'q', 0, 0, 0, 0};  // by piece code

}  // namespace

Move CANMoveParser::parse(const char* text, const Board& board) {
    // Fewer than four characters, or no two square names: a word no generator produces.
    const std::size_t len = std::strlen(text);
    if (len < 4) return 0;
    const int fromIndex = squareIndex(text), toIndex = squareIndex(text + 2);
    if (fromIndex < 0 || toIndex < 0) return 0;
    const Square from = static_cast<Square>(fromIndex), to = static_cast<Square>(toIndex);

    const Piece piece = board.pieceAt(from);
    Move w = makeMove(piece, from, to);
    const int flags = board.flags;
    if (len == 5) {
        w |= PROMOTION;
        Kind promo = NO_KIND;
        switch (text[4]) {
            case 'n': promo = KNIGHT; break;
            case 'b': promo = BISHOP; break;
            case 'r': promo = ROOK; break;
            case 'q': promo = QUEEN; break;
            default: break;
        }
        if (promo && (piece == W_PAWN || piece == B_PAWN))
            w |= static_cast<Move>(pieceOf(colourOf(piece), promo)) << 16;
    }
    const Piece target = board.pieceAt(to);
    if (target != EMPTY) w = withCapture(w, target);
    w |= rightsClearedBy(piece, from, to, flags);
    // A pawn's diagonal step to an empty square just after a two-square advance: en passant,
    // from a range of origins that holds the fifth rank (the squares of the pawn that is taken
    // are not looked at).
    const int top = board.enPassantOrigin();
    if (top != 0 && target == EMPTY) {
        if (piece == W_PAWN && from >= G6 && from <= A5 && (to == from + NORTH_WEST || to == from + NORTH_EAST))
            w = withCapture(w, B_PAWN) | EN_PASSANT;
        else if (piece == B_PAWN && from >= G5 && from <= A4 && (to == from + SOUTH_EAST || to == from + SOUTH_WEST))
            w = withCapture(w, W_PAWN) | EN_PASSANT;
    }
    return w;
}

std::string CANMoveParser::format(Move move, const Board& board) {
    const Square from = moveFrom(move), to = moveTo(move);
    const Piece piece = board.pieceAt(from);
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

std::string formatPureCoordinates(Move move) {
    std::string text = square_names[moveFrom(move)];
    text += square_names[moveTo(move)];
    if (move & PROMOTION) {
        const char letter = kPromotionLetter[movePromotion(move)];
        if (letter) text += letter;
    }
    return text;
}

}  // namespace pel
