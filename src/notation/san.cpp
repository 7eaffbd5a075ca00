/*
 * Turns standard algebraic text into a move word and back for a given position. Both directions
 * lean on generateMoves: parse collects the origins from which the named piece reaches the
 * destination and uses the text's file or rank hint to choose among several, while format looks
 * for the same rivals to decide how much of the origin to write. Castling bypasses that search
 * both ways.
 */
#include <cstring>

#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/move_text.h"
#include "notation/parser.h"

namespace pel {

SANMoveParser::SANMoveParser() : tables(&AttackTables::instance()) {}

namespace {

// Upper case only, so the b of bxc3 stays a pawn's file while B names a bishop.
Kind kindOfLetter(char c) {
    switch (c) {
        case 'N': return KNIGHT;
        case 'B': return BISHOP;
        case 'R': return ROOK;
        case 'Q': return QUEEN;
        case 'K': return KING;
        default: return NO_KIND;
    }
}

const char kPieceLetter[13] = {0, 0, 'N', 'B', 'R', 'Q', 'K', 0, 'N', 'B', 'R', 'Q', 'K'};  // by piece code

}  // namespace

Move SANMoveParser::parse(const char* text, const Board& board) {
    const Colour us = board.sideToMove();
    const int flags = board.flags;
    const std::size_t len = std::strlen(text);
    if (len == 0) return 0;

    // A check sign may follow: O-O+ has four characters and still means kingside. The move comes
    // from the castling table and is not matched against the generated moves.
    if (text[0] == 'O') {
        const Castling& c = castlingsOf(us)[len <= 4 ? 0 : 1];  // "O-O", else "O-O-O"
        return makeMove(board.pieceAt(c.kingFrom), c.kingFrom, c.kingTo) |
               rightsClearedBy(c.king, c.kingFrom, c.kingTo, flags);
    }

    const Kind kind = kindOfLetter(text[0]);
    const Piece piece = pieceOf(us, kind ? kind : PAWN);

    // Destination: the last digit 1..8 with the character before it.
    int toIndex = -1;
    // Searching from the end skips suffixes and rank hints: in R1e2+ the 2 is met first and gives
    // e2. Stopping at index 1 keeps text + i - 1 inside the text.
    for (std::size_t i = len; i-- > 1;) {
        if (text[i] >= '1' && text[i] <= '8') {
            toIndex = squareIndex(text + i - 1);
            break;
        }
    }
    if (toIndex < 0) return 0;
    const Square to = static_cast<Square>(toIndex);

    Piece promo = EMPTY;
    // Both e8=Q and e8Q are read, since the letter may stand anywhere in a pawn's text.
    if (kind == NO_KIND) {
        for (std::size_t i = 0; i < len; ++i) {
            const Kind k = text[i] == 'K' ? NO_KIND : kindOfLetter(text[i]);
            if (k) promo = pieceOf(us, k);
        }
    }

    MoveList list;
    generateMoves(*tables, board, list);
    Square cand[256];
    int n = 0;
    for (Move m : list) {
        if (moveTo(m) == to && board.pieceAt(moveFrom(m)) == piece) {
            // Promotions appear four times with one origin; one entry per origin is enough here.
            if (n > 0 && cand[n - 1] == moveFrom(m)) continue;
            if (n < 256) cand[n++] = moveFrom(m);
        }
    }
    if (n == 0) return 0;

    int found = -1;
    // A lone candidate is taken whatever hint the text carries.
    if (n == 1) {
        found = cand[0];
    } else if (kind == NO_KIND) {
        // With pawns on c4 and e4, exd5 picks e4 by its first letter.
        for (int i = 0; i < n; ++i)
            if (square_names[cand[i]][0] == text[0]) found = cand[i];
    } else if (len > 1) {
        int onFile = 0;
        for (int i = 0; i < n; ++i)
            if (square_names[cand[i]][0] == text[1]) {
                found = cand[i];
                ++onFile;
            }
        // Several candidates share the file, so the hint is read as a whole square: h4 in Qh4e1.
        if (onFile > 1 && len > 2) {
            const int sq = squareIndex(text + 1);
            if (sq >= 0) found = sq;
        }
        if (found < 0 && text[1] >= '1' && text[1] <= '8') {
            for (int i = 0; i < n; ++i)
                if (square_names[cand[i]][1] == text[1]) {
                    found = cand[i];
                    break;
                }
        }
    }
    // If no hint matched, the last candidate generated is used.
    const Square from = found < 0 ? cand[n - 1] : static_cast<Square>(found);

    const Piece moving = board.pieceAt(from);
    Move w = makeMove(moving, from, to);
    const Piece target = board.pieceAt(to);
    if (target != EMPTY) w = withCapture(w, target);
    if (promo) w = withPromotion(w, promo);
    w |= rightsClearedBy(moving, from, to, flags);
    // The origin came from a generated move, so a pawn changing file onto an empty square is
    // capturing en passant.
    if ((moving == W_PAWN || moving == B_PAWN) && target == EMPTY && fileOf(from) != fileOf(to))
        w = withCapture(w, pieceOf(~us, PAWN)) | EN_PASSANT;
    return w;
}

std::string SANMoveParser::format(Move move, const Board& board) {
    const Square from = moveFrom(move), to = moveTo(move);
    const Piece piece = board.pieceAt(from);
    std::string text;
    if (const char* castle = castlingText(piece, from, to)) {
        text = castle;
    } else {
        const bool pawn = piece == W_PAWN || piece == B_PAWN;
        if (!pawn && piece >= W_PAWN && piece <= B_KING) {
            text += kPieceLetter[piece];
            MoveList list;
            generateMoves(*tables, board, list);
            // Counts the move itself too, so 2 means one rival.
            int count = 0;
            bool sameFile = false, sameRank = false;
            for (Move m : list) {
                const Square f = moveFrom(m);
                if (moveTo(m) != to || board.pieceAt(f) != piece) continue;
                ++count;
                if (f == from) continue;
                if (fileOf(f) == fileOf(from)) sameFile = true;
                if (rankOf(f) == rankOf(from)) sameRank = true;
            }
            // The file is preferred: knights on b1 and f3 give Nbd2. Rooks on a1 and a5 share it,
            // so the rank decides: R1a3.
            if (count >= 2) {
                if (!sameFile) text += square_names[from][0];
                else if (!sameRank) text += square_names[from][1];
                else text += square_names[from];
            }
        }
        if (move & CAPTURE) {
            if (pawn) text += square_names[from][0];
            text += 'x';
        }
        text += square_names[to];
        if (move & PROMOTION) {
            // Codes past B_KING would overrun the table; they map to EMPTY, which has no letter.
            const char letter = kPieceLetter[movePromotion(move) <= B_KING ? movePromotion(move) : EMPTY];
            if (letter && letter != 'K') text += letter;
        }
    }
    // The move is played on the caller's own board and taken back, so nothing else may read that
    // board meanwhile.
    Board& b = const_cast<Board&>(board);
    b.doMove(move);
    const Colour mover = ~b.sideToMove();
    // doMove has passed the turn, so ~mover is the side whose king may be in check. Mate gets the
    // same + sign.
    if (attackedSquares(*tables, b, mover) & kingBoard(b, ~mover)) text += '+';
    b.undoMove(move);
    return text;
}

}  // namespace pel
