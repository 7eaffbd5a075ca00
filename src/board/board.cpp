#include "board/board.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/bittables.h"

namespace pel {

const char* const START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// clang-format off
U64 Board::* const Board::kPieceBoards[16] = {
    &Board::scratch, &Board::w_pawn,   &Board::w_knight, &Board::w_bishop, &Board::w_rook, &Board::w_queen,
    &Board::scratch, &Board::b_pawn,   &Board::b_knight, &Board::b_bishop, &Board::b_rook, &Board::b_queen,
    &Board::scratch, &Board::scratch,  &Board::scratch,  &Board::scratch};
// clang-format on

using make_detail::setRot;

Board::Board() : masks(BitTables::instance().masks), mailbox() {
    enPassantStack.reserve(64);
    enPassantStack.push_back(0);
    setPositionWithString(START_POSITION);
}

int Board::pieceAtFromBitboards(int s) const {
    const U64 m = masks[s];
    if (!((w_occupied | b_occupied) & m)) return EMPTY;
    if (w_occupied & m) {
        if (w_pawn & m) return W_PAWN;
        if (w_rook & m) return W_ROOK;
        if (w_bishop & m) return W_BISHOP;
        if (w_knight & m) return W_KNIGHT;
        if (w_queen & m) return W_QUEEN;
        return W_KING;
    }
    if (b_pawn & m) return B_PAWN;
    if (b_rook & m) return B_ROOK;
    if (b_bishop & m) return B_BISHOP;
    if (b_knight & m) return B_KNIGHT;
    if (b_queen & m) return B_QUEEN;
    return B_KING;
}

void Board::addPiece(int code, int s) {
    if (code < EMPTY || code > B_KING) {
        std::fputs("ERROR : Unknown value in addPiece", stdout);
        return;
    }
    if (code == EMPTY) return;
    const U64 m = masks[s];
    if (isWhite(code)) {
        if (code != W_KING) pieceBoard(code) |= m;
        else w_king_squares |= m;
        w_occupied |= m;
    } else {
        if (code != B_KING) pieceBoard(code) |= m;
        else b_king_squares |= m;
        b_occupied |= m;
    }
    setRot(*this, s);
    mailbox[s] = static_cast<std::uint8_t>(code);  // callers place pieces on empty squares
    psqScore += piece_square_sum.v[code][s];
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
                    std::fputs("ERROR : Unknown value in setPositionWithString", stdout);
                }
        }
    }
    w_occupied = b_occupied = occupied_rl90 = occupied_a8h1 = occupied_a1h8 = 0;
    w_pawn = w_knight = w_bishop = w_rook = w_queen = 0;
    b_pawn = b_knight = b_bishop = b_rook = b_queen = 0;
    w_king_squares = b_king_squares = 0;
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
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
}

bool operator==(const Board& a, const Board& b) {
    return a.w_occupied == b.w_occupied && a.b_occupied == b.b_occupied && a.occupied_rl90 == b.occupied_rl90 &&
           a.occupied_a8h1 == b.occupied_a8h1 && a.occupied_a1h8 == b.occupied_a1h8 && a.w_pawn == b.w_pawn &&
           a.w_knight == b.w_knight && a.w_bishop == b.w_bishop && a.w_rook == b.w_rook &&
           a.w_queen == b.w_queen && a.b_pawn == b.b_pawn && a.b_knight == b.b_knight &&
           a.b_bishop == b.b_bishop && a.b_rook == b.b_rook && a.b_queen == b.b_queen && a.flags == b.flags;
}

}  // namespace pel
