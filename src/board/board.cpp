/*
 * Sets up, prints and compares positions, and carries out the board side of promotions, en passant
 * captures and castling. A position string is first read into 64 cells, then placed piece by piece
 * through addPiece and putPiece, the primitive that make and unmake also use, so bitboards,
 * mailbox and score are filled by the same code. makeSpecial and unmakeSpecial are a pair: an undo
 * needs the same move word on the board that its make left.
 */
#include "board/board.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/bittables.h"
#include "board/console.h"

namespace pel {

const char* const START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

Board::Board() : mailbox() {
    // The first board builds the bit tables, whose creation takes the start-up draws of the
    // random generator.
    BitTables::instance();
    // The bottom entry of 0 lets enPassantOrigin() read back() before a move has been made.
    enPassantStack.reserve(64);
    enPassantStack.push_back(0);
    setPositionWithString(START_POSITION);
}

// BLACK is only a provisional answer when White's bit is clear; the second occupancy test then
// tells a black piece from an empty square.
Piece Board::pieceAtFromBitboards(Square s) const {
    const U64 m = kSquareBits.v[s];
    const Colour c = (occupied[WHITE] & m) ? WHITE : BLACK;
    if (!(occupied[c] & m)) return EMPTY;
    for (const Kind kind : {PAWN, ROOK, BISHOP, KNIGHT, QUEEN})
        if (pieces[pieceOf(c, kind)] & m) return pieceOf(c, kind);
    // The king is found by elimination: the square is occupied, and the five other kinds were
    // ruled out.
    return pieceOf(c, KING);
}

void Board::addPiece(Piece code, Square s) {
    if (code < EMPTY || code > B_KING) {
        writeOut("ERROR : Unknown value in addPiece");
        return;
    }
    // The position loader passes all 64 cells, so an empty one is normal and returns without a
    // message.
    if (code == EMPTY) return;
    putPiece(code, colourOf(code), s);  // callers place pieces on empty squares
}

// A promotion (a failed one leaves a king on the square, as the mailbox then says), an en
// passant capture or castling; a pawn word with the en passant bit that captures nothing is an
// ordinary pawn move.
void Board::makeSpecial(Move w) {
    const Piece piece = movePiece(w);
    const Square from = moveFrom(w), to = moveTo(w);
    const Colour us = colourOf(piece);
    if (kindOf(piece, us) == KING) {
        // The result is dereferenced untested: a king's word may come here only if its squares
        // match one of the four castlings.
        const Castling& c = *castlingOf(us, from, to);
        relocatePiece(c.rook, us, c.rookFrom, c.rookTo);
        relocatePiece(piece, us, from, to);
    } else if (w & PROMOTION) {
        const Piece promo = movePromotion(w);
        // Relies on the codes from knight to queen being consecutive within a colour.
        const bool ok = promo >= pieceOf(us, KNIGHT) && promo <= pieceOf(us, QUEEN);
        // The captured piece goes first because putPiece needs an empty square. The rotated boards
        // are left alone, as the square is filled again at once.
        if (w & CAPTURE) removePiece<KEEP_SCORE>(pieceAt(to), ~us, to);
        removePiece(piece, us, from);
        if (!ok) writeOut("Erreur promotionpiece");
        putPiece(ok ? promo : pieceOf(us, KING), us, to);
    } else if (w & CAPTURE) {
        // White taking on d6 (square 20) removes the pawn on d5 (square 28).
        const Square v = to - pawnPush(us);  // the pawn taken stands behind `to`
        removePiece(pieceAt(v), ~us, v);
        relocatePiece(piece, us, from, to);
    } else {
        make_detail::recordTwoSquareAdvance(*this, us, from, to);
        relocatePiece(piece, us, from, to);
    }
}

// The captured piece comes from the move word, since the board no longer holds it.
void Board::unmakeSpecial(Move w) {
    const Piece piece = movePiece(w);
    const Square from = moveFrom(w), to = moveTo(w);
    const Colour us = colourOf(piece);
    if (kindOf(piece, us) == KING) {
        const Castling& c = *castlingOf(us, from, to);
        relocatePiece(piece, us, to, from);
        relocatePiece(c.rook, us, c.rookTo, c.rookFrom);
    } else if (w & PROMOTION) {
        removePiece(pieceAt(to), us, to);  // the promoted piece, or the king of a failed promotion
        putPiece(piece, us, from);
        // The removal above emptied the square in the rotated boards too, hence KEEP_ALL here
        // against KEEP_SCORE in the make.
        if (w & CAPTURE) restorePiece<KEEP_ALL>(moveCaptured(w), to);
    } else {
        relocatePiece(piece, us, to, from);
        if (w & CAPTURE) restorePiece<KEEP_ALL>(moveCaptured(w), to - pawnPush(us));
    }
}

void Board::setPositionWithString(const char* text) {
    Piece cells[64] = {};
    const char* q = text;
    int p = 0;
    // A digit may carry p past 63; the loop then ends before cells is indexed again.
    while (p <= 63 && *q) {
        const char ch = *q++;
        switch (ch) {
            case 'P': cells[p++] = W_PAWN; break;
            case 'N': cells[p++] = W_KNIGHT; break;
            case 'B': cells[p++] = W_BISHOP; break;
            case 'R': cells[p++] = W_ROOK; break;
            case 'Q': cells[p++] = W_QUEEN; break;
            case 'K': cells[p++] = W_KING; break;
            case 'p': cells[p++] = B_PAWN; break;
            case 'n': cells[p++] = B_KNIGHT; break;
            case 'b': cells[p++] = B_BISHOP; break;
            case 'r': cells[p++] = B_ROOK; break;
            case 'q': cells[p++] = B_QUEEN; break;
            case 'k': cells[p++] = B_KING; break;
            case '/':
                // Fills up a short row: p = 11 becomes 19 & ~7 = 16. After a full row p is already
                // a multiple of 8 and stays.
                if (p % 8 != 0) p = (p + 8) & ~7;
                break;
            default:
                if (ch >= '1' && ch <= '8') {
                    p += ch - '0';
                } else {
                    writeOut("ERROR : Unknown value in setPositionWithString");
                }
        }
    }
    // Everything is cleared before placing, because addPiece expects empty squares and psqScore is
    // built up from 0.
    occupied[WHITE] = occupied[BLACK] = occupiedRl90 = occupiedA8h1 = occupiedA1h8 = 0;
    for (U64& board : pieces) board = 0;
    std::memset(mailbox, 0, sizeof mailbox);
    psqScore = 0;
    for (int i = 0; i < 64; ++i)  // cells[0] is a8
        addPiece(cells[i], squareAt(static_cast<File>(i & 7), static_cast<Rank>(RANK_8 - (i >> 3))));

    // If no side letter follows, flags stay 0: Black to move, without castling rights.
    flags = 0;
    while (*q && *q != 'w' && *q != 'b') ++q;
    if (*q) {
        if (*q == 'w') flags |= WHITE_TO_MOVE;
        // Steps over the side letter, or the 'b' of Black would be read below as the en passant
        // file b.
        ++q;
        for (; *q; ++q) {
            switch (*q) {
                case 'K': flags |= CASTLE_WHITE_KINGSIDE; break;
                case 'Q': flags |= CASTLE_WHITE_QUEENSIDE; break;
                case 'k': flags |= CASTLE_BLACK_KINGSIDE; break;
                case 'q': flags |= CASTLE_BLACK_QUEENSIDE; break;
                default:
                    // Files a to h become 1 to 8, so 0 means no en passant file. For "e3" the 'e'
                    // gives 5 and the digit is ignored, as are the move counters.
                    if (*q >= 'a' && *q <= 'h') flags |= (*q - 'a' + 1);
            }
        }
    }
    // A right whose rook is not on its corner could only make castling move a missing rook: drop it.
    for (const Castling& c : kCastlings)
        if ((flags & c.right) && mailbox[c.rookFrom] != c.rook) flags &= ~c.right;
}

void Board::show() const {
    // Indexed by piece code, with EMPTY first; a star marks Black's pieces.
    static const char* const cells[13] = {"   |", " P |", " N |", " B |", " R |", " Q |", " K |",
                                          " *P|", " *N|", " *B|", " *R|", " *Q|", " *K|"};
    std::string out;
    out.reserve(1024);
    for (int rank = 8; rank >= 1; --rank) {
        out += "\n   +---+---+---+---+---+---+---+---+\n";
        out += ' ';
        out += static_cast<char>('0' + rank);
        out += " |";
        for (int file = FILE_A; file <= FILE_H; ++file)
            out += cells[pieceAt(squareAt(static_cast<File>(file), static_cast<Rank>(rank - 1)))];
    }
    out += "\n   +---+---+---+---+---+---+---+---+\n";
    out += ".    a   b   c   d   e   f   g   h\n";
    out += "Roques:";
    if (flags & CASTLE_WHITE_KINGSIDE) out += 'K';
    if (flags & CASTLE_WHITE_QUEENSIDE) out += 'Q';
    if (flags & CASTLE_BLACK_KINGSIDE) out += 'k';
    if (flags & CASTLE_BLACK_QUEENSIDE) out += 'q';
    out += '\n';
    writeOut(out);
}

// The mailbox, psqScore and en passant stack are not compared, so boards reached by different
// moves can be equal; the en passant file still counts through flags.
bool operator==(const Board& a, const Board& b) {
    if (a.occupied[WHITE] != b.occupied[WHITE] || a.occupied[BLACK] != b.occupied[BLACK] ||
        a.occupiedRl90 != b.occupiedRl90 || a.occupiedA8h1 != b.occupiedA8h1 || a.occupiedA1h8 != b.occupiedA1h8 ||
        a.flags != b.flags)
        return false;
    for (int code = W_PAWN; code <= B_KING; ++code)
        if (a.pieces[code] != b.pieces[code]) return false;
    return true;
}

}  // namespace pel
