#include "board/board.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/bittables.h"
#include "board/console.h"

namespace pel {

const char* const START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

Board::Board() : masks(BitTables::instance().masks), mailbox() {
    enPassantStack.reserve(64);
    enPassantStack.push_back(0);
    setPositionWithString(START_POSITION);
}

int Board::pieceAtFromBitboards(int s) const {
    const U64 m = masks[s];
    const bool white = (occupied[WHITE] & m) != 0;
    if (!white && !(occupied[BLACK] & m)) return EMPTY;
    for (const Kind kind : {PAWN, ROOK, BISHOP, KNIGHT, QUEEN})
        if (pieces[pieceOf(white, kind)] & m) return pieceOf(white, kind);
    return pieceOf(white, KING);
}

void Board::addPiece(int code, int s) {
    if (code < EMPTY || code > B_KING) {
        writeOut("ERROR : Unknown value in addPiece");
        return;
    }
    if (code == EMPTY) return;
    putPiece(code, isWhite(code), s);  // callers place pieces on empty squares
}

// A promotion (a failed one leaves a king on the square, as the mailbox then says), an en
// passant capture or castling; a pawn word with the en passant bit that captures nothing is an
// ordinary pawn move.
void Board::makeSpecial(Move w) {
    const int piece = movePiece(w), from = moveFrom(w), to = moveTo(w);
    const bool white = isWhite(piece);
    if (kindOf(piece, white) == KING) {
        const Castling& c = *castlingOf(white, from, to);
        relocatePiece(c.rook, white, c.rookFrom, c.rookTo);
        relocatePiece(piece, white, from, to);
    } else if (w & PROMOTION) {
        const int promo = movePromotion(w);
        const bool ok = promo >= pieceOf(white, KNIGHT) && promo <= pieceOf(white, QUEEN);
        if (w & CAPTURE) removePiece<KEEP_SCORE>(mailbox[to], !white, to);
        removePiece(piece, white, from);
        if (!ok) writeOut("Erreur promotionpiece");
        putPiece(ok ? promo : pieceOf(white, KING), white, to);
    } else if (w & CAPTURE) {
        const int v = white ? to + 8 : to - 8;  // the pawn taken stands behind `to`
        removePiece(mailbox[v], !white, v);
        relocatePiece(piece, white, from, to);
    } else {
        make_detail::recordTwoSquareAdvance(*this, white, from, to);
        relocatePiece(piece, white, from, to);
    }
}

void Board::unmakeSpecial(Move w) {
    const int piece = movePiece(w), from = moveFrom(w), to = moveTo(w);
    const bool white = isWhite(piece);
    if (kindOf(piece, white) == KING) {
        const Castling& c = *castlingOf(white, from, to);
        relocatePiece(piece, white, to, from);
        relocatePiece(c.rook, white, c.rookTo, c.rookFrom);
    } else if (w & PROMOTION) {
        removePiece(mailbox[to], white, to);  // the promoted piece, or the king of a failed promotion
        putPiece(piece, white, from);
        if (w & CAPTURE) restorePiece<KEEP_ALL>(moveCaptured(w), to);
    } else {
        relocatePiece(piece, white, to, from);
        if (w & CAPTURE) restorePiece<KEEP_ALL>(moveCaptured(w), white ? to + 8 : to - 8);
    }
}

void Board::setPositionWithString(const char* text) {
    int cells[64] = {0};
    const char* q = text;
    int p = 0;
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
    occupied[WHITE] = occupied[BLACK] = occupied_rl90 = occupied_a8h1 = occupied_a1h8 = 0;
    for (U64& board : pieces) board = 0;
    std::memset(mailbox, 0, sizeof mailbox);
    psqScore = 0;
    for (int i = 0; i < 64; ++i) addPiece(cells[i], squareAt(i & 7, RANK_8 - (i >> 3)));  // cells[0] is a8

    flags = 0;
    while (*q && *q != 'w' && *q != 'b') ++q;
    if (*q) {
        if (*q == 'w') flags |= WHITE_TO_MOVE;
        ++q;
        for (; *q; ++q) {
            switch (*q) {
                case 'K': flags |= CASTLE_WHITE_KINGSIDE; break;
                case 'Q': flags |= CASTLE_WHITE_QUEENSIDE; break;
                case 'k': flags |= CASTLE_BLACK_KINGSIDE; break;
                case 'q': flags |= CASTLE_BLACK_QUEENSIDE; break;
                default:
                    if (*q >= 'a' && *q <= 'h') flags |= (*q - 'a' + 1);
            }
        }
    }
    // A right whose rook is not on its corner could only make castling move a missing rook: drop it.
    for (const Castling& c : kCastlings)
        if ((flags & c.right) && mailbox[c.rookFrom] != c.rook) flags &= ~c.right;
}

void Board::show() const {
    static const char* const cells[13] = {"   |", " P |", " N |", " B |", " R |", " Q |", " K |",
                                          " *P|", " *N|", " *B|", " *R|", " *Q|", " *K|"};
    std::string out;
    out.reserve(1024);
    for (int rank = 8; rank >= 1; --rank) {
        out += "\n   +---+---+---+---+---+---+---+---+\n";
        out += ' ';
        out += static_cast<char>('0' + rank);
        out += " |";
        for (int file = FILE_A; file <= FILE_H; ++file) out += cells[pieceAt(squareAt(file, rank - 1))];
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

bool operator==(const Board& a, const Board& b) {
    if (a.occupied[WHITE] != b.occupied[WHITE] || a.occupied[BLACK] != b.occupied[BLACK] ||
        a.occupied_rl90 != b.occupied_rl90 || a.occupied_a8h1 != b.occupied_a8h1 ||
        a.occupied_a1h8 != b.occupied_a1h8 || a.flags != b.flags)
        return false;
    for (int code = W_PAWN; code <= B_KING; ++code)
        if (a.pieces[code] != b.pieces[code]) return false;
    return true;
}

}  // namespace pel
