#include "board/board.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/bittables.h"
#include "eval/tables.h"

namespace pel {

const char* const START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

U64 Board::* const Board::kPieceBoards[16] = {
    &Board::scratch, &Board::w_pawn,   &Board::w_knight, &Board::w_bishop, &Board::w_rook, &Board::w_queen,
    &Board::scratch, &Board::b_pawn,   &Board::b_knight, &Board::b_bishop, &Board::b_rook, &Board::b_queen,
    &Board::scratch, &Board::scratch,  &Board::scratch,  &Board::scratch};

namespace {

constexpr const RotationMaps& kRot = kRotationMaps;

inline void setRot(Board& b, int s) {
    b.occupied_rl90 |= kRot.rl90_bit[s];
    b.occupied_a8h1 |= kRot.a8h1_bit[s];
    b.occupied_a1h8 |= kRot.a1h8_bit[s];
}
inline void toggleRot(Board& b, int s) {
    b.occupied_rl90 ^= kRot.rl90_bit[s];
    b.occupied_a8h1 ^= kRot.a8h1_bit[s];
    b.occupied_a1h8 ^= kRot.a1h8_bit[s];
}
inline void moveBit(U64& x, U64 from, U64 to) { x = (x ^ from) | to; }

constexpr int kCornerRights[4][3] = {
    // corner square, right, own rook
    {56, CASTLE_WHITE_KINGSIDE, W_ROOK},
    {63, CASTLE_WHITE_QUEENSIDE, W_ROOK},
    {0, CASTLE_BLACK_KINGSIDE, B_ROOK},
    {7, CASTLE_BLACK_QUEENSIDE, B_ROOK}};

}  // namespace

Board::Board() : masks(BitTables::instance().masks), mailbox() {
    history.reserve(64);
    history.push_back(0);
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
    if (code < 0 || code > 12) {
        std::fputs("ERROR : Unknown value in addPiece", stdout);
        return;
    }
    if (code == EMPTY) return;
    const U64 m = masks[s];
    if (code <= 6) {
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
    for (int i = 0; i < 64; ++i) addPiece(cells[i], (i & 0x38) + 7 - (i & 7));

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
    for (const auto& cr : kCornerRights)
        if ((flags & cr[1]) && mailbox[cr[0]] != cr[2]) flags &= ~cr[1];
}

namespace {

constexpr const std::int32_t (&kPsq)[16][64] = piece_square_sum.v;

// The castling rights named by the four right bits of a word (bits 22..25), so that make and
// unmake change them with one mask instead of four tests.
struct RightsOfWord {
    int v[16];
    constexpr RightsOfWord() : v() {
        for (int i = 0; i < 16; ++i) {
            const Move w = static_cast<Move>(i) << 22;
            if (w & CLEARS_WHITE_KINGSIDE) v[i] |= CASTLE_WHITE_KINGSIDE;
            if (w & CLEARS_WHITE_QUEENSIDE) v[i] |= CASTLE_WHITE_QUEENSIDE;
            if (w & CLEARS_BLACK_KINGSIDE) v[i] |= CASTLE_BLACK_KINGSIDE;
            if (w & CLEARS_BLACK_QUEENSIDE) v[i] |= CASTLE_BLACK_QUEENSIDE;
        }
    }
};
constexpr RightsOfWord kRightsOfWordTable{};
constexpr const int (&kRightsOfWord)[16] = kRightsOfWordTable.v;

// Rook squares of the four castling moves, by king destination; -1 when the move is not castling.
inline bool castlingRook(bool white, int from, int to, int& rf, int& rt) {
    if (white) {
        if (from != 59) return false;
        if (to == 57) { rf = 56; rt = 58; return true; }
        if (to == 61) { rf = 63; rt = 60; return true; }
    } else {
        if (from != 3) return false;
        if (to == 1) { rf = 0; rt = 2; return true; }
        if (to == 5) { rf = 7; rt = 4; return true; }
    }
    return false;
}

}  // namespace

// addPiece for unmake: the square is known to be empty and the code comes from the word.
inline void Board::restorePiece(int code, int s) {
    if (code == EMPTY || code > 12) {
        addPiece(code, s);  // reports a code that no piece has
        return;
    }
    const U64 m = masks[s];
    if (code == W_KING) w_king_squares |= m;
    else if (code == B_KING) b_king_squares |= m;
    else pieceBoard(code) |= m;
    (code <= 6 ? w_occupied : b_occupied) |= m;
    setRot(*this, s);
    mailbox[s] = static_cast<std::uint8_t>(code);
    psqScore += kPsq[code][s];
}

// Takes the opponent's piece off s. The mailbox names the one piece board that holds it, so
// only that board is cleared; the occupancy bit is toggled whatever stands there.
inline void Board::removeOpponent(bool white, int s) {
    const U64 m = masks[s];
    (white ? b_occupied : w_occupied) ^= m;
    const int code = mailbox[s];
    const bool opponentPiece = white ? (code >= B_PAWN && code <= B_QUEEN) : (code >= W_PAWN && code <= W_QUEEN);
    if (opponentPiece) {
        pieceBoard(code) &= ~m;
        psqScore -= kPsq[code][s];
    } else if (code == (white ? B_KING : W_KING)) {
        (white ? b_king_squares : w_king_squares) &= ~m;
    }
    mailbox[s] = 0;
}

void Board::doMove(Move w) {
    history.push_back(0);
    flags &= ~kRightsOfWord[(w >> 22) & 0xF];

    const int piece = movePiece(w);
    if (piece == 0 || piece > 12) {
        std::fputs("ERROR : Unknown value in doMove", stdout);
        return;
    }
    const int from = moveFrom(w), to = moveTo(w);
    const U64 mf = masks[from], mt = masks[to];
    const bool white = piece <= 6;
    U64& own = white ? w_occupied : b_occupied;
    const int kind = white ? piece : piece - 6;  // 1 pawn .. 6 king

    if (kind == 1 && (w & PROMOTION)) {
        moveBit(own, mf, mt);
        pieceBoard(piece) ^= mf;
        psqScore -= kPsq[piece][from];
        const int promo = movePromotion(w);
        const bool ok = white ? (promo >= W_KNIGHT && promo <= W_QUEEN) : (promo >= B_KNIGHT && promo <= B_QUEEN);
        if (w & CAPTURE) {
            removeOpponent(white, to);
            toggleRot(*this, from);
        } else {
            toggleRot(*this, from);
            setRot(*this, to);
        }
        if (ok) {
            pieceBoard(promo) |= mt;
            psqScore += kPsq[promo][to];
        } else {
            std::fputs("Erreur promotionpiece", stdout);
            (white ? w_king_squares : b_king_squares) |= mt;  // occupied, in no piece board
        }
        mailbox[from] = 0;
        // Without a promoted piece the square reads as a king, as the bitboards say.
        mailbox[to] = static_cast<std::uint8_t>(ok ? promo : (white ? W_KING : B_KING));
    } else {
        int rf, rt;
        if (w & CAPTURE) {
            if (kind == 1 && (w & EN_PASSANT)) {
                const int v = white ? to + 8 : to - 8;
                removeOpponent(white, v);
                toggleRot(*this, v);
                setRot(*this, to);
            } else {
                removeOpponent(white, to);
            }
        } else if (kind == 6 && castlingRook(white, from, to, rf, rt)) {
            const int rook = white ? W_ROOK : B_ROOK;
            moveBit(own, masks[rf], masks[rt]);
            moveBit(pieceBoard(rook), masks[rf], masks[rt]);
            toggleRot(*this, rf);
            setRot(*this, rt);
            mailbox[rt] = mailbox[rf];
            mailbox[rf] = 0;
            setRot(*this, to);
        } else {
            setRot(*this, to);
            if (kind == 1 && ((white && from - to == 16) || (!white && to - from == 16)))
                history.back() = static_cast<std::uint8_t>(from);
        }
        moveBit(own, mf, mt);
        if (kind != 6) {
            moveBit(pieceBoard(piece), mf, mt);
            psqScore += kPsq[piece][to] - kPsq[piece][from];
        } else {
            moveBit(white ? w_king_squares : b_king_squares, mf, mt);
        }
        toggleRot(*this, from);
        mailbox[from] = 0;
        mailbox[to] = static_cast<std::uint8_t>(piece);
    }
    flags ^= WHITE_TO_MOVE;
}

void Board::undoMove(Move w) {
    history.pop_back();
    flags |= kRightsOfWord[(w >> 22) & 0xF];
    flags ^= WHITE_TO_MOVE;

    const int piece = movePiece(w);
    if (piece == 0 || piece > 12) {
        std::fputs("ERROR : Unknown value in undoMove", stdout);
        return;
    }
    const int from = moveFrom(w), to = moveTo(w);
    const U64 mf = masks[from], mt = masks[to];
    const bool white = piece <= 6;
    U64& own = white ? w_occupied : b_occupied;
    const int kind = white ? piece : piece - 6;
    const int captured = moveCaptured(w);

    if (kind == 1 && (w & PROMOTION)) {
        own |= mf;
        own ^= mt;
        const int promoted = mailbox[to];
        const int base = white ? W_PAWN : B_PAWN;
        for (int k = base; k < base + 5; ++k) pieceBoard(k) &= ~mt;
        (white ? w_king_squares : b_king_squares) &= ~mt;
        pieceBoard(piece) |= mf;
        psqScore += kPsq[piece][from] - kPsq[promoted][to];
        mailbox[to] = 0;
        mailbox[from] = static_cast<std::uint8_t>(piece);
        if (w & CAPTURE) {
            restorePiece(captured, to);
            setRot(*this, from);
        } else {
            toggleRot(*this, to);
            setRot(*this, from);
        }
        return;
    }

    moveBit(own, mt, mf);
    if (kind != 6) {
        moveBit(pieceBoard(piece), mt, mf);
        psqScore += kPsq[piece][from] - kPsq[piece][to];
    } else {
        moveBit(white ? w_king_squares : b_king_squares, mt, mf);
    }
    mailbox[to] = 0;
    mailbox[from] = static_cast<std::uint8_t>(piece);
    int rf, rt;
    if (w & CAPTURE) {
        if (kind == 1 && (w & EN_PASSANT)) {
            const int v = white ? to + 8 : to - 8;
            restorePiece(captured, v);
            toggleRot(*this, to);
        } else {
            restorePiece(captured, to);
        }
    } else {
        if (kind == 6 && castlingRook(white, from, to, rf, rt)) {
            const int rook = white ? W_ROOK : B_ROOK;
            moveBit(own, masks[rt], masks[rf]);
            moveBit(pieceBoard(rook), masks[rt], masks[rf]);
            toggleRot(*this, rt);
            setRot(*this, rf);
            mailbox[rf] = mailbox[rt];
            mailbox[rt] = 0;
        }
        toggleRot(*this, to);
    }
    setRot(*this, from);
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
        for (int file = 0; file < 8; ++file) out += cells[pieceAt(8 * (8 - rank) + (7 - file))];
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
