// The position: bitboards, flags, en passant stack.
#pragma once
#include <cstdint>
#include <vector>

#include "board/castling.h"
#include "board/move.h"
#include "board/pieces.h"

#if defined(__GNUC__)
#define PEL_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define PEL_ALWAYS_INLINE inline
#endif

namespace pel {

using U64 = std::uint64_t;

// Board::flags: the side to move, the castling rights (board/castling.h) and the en passant file.
constexpr int WHITE_TO_MOVE = 0x010;
constexpr int EP_FILE = 0x00F;

extern const char* const START_POSITION;

struct Board {
    U64 w_occupied = 0;
    U64 b_occupied = 0;
    U64 occupied_rl90 = 0;
    U64 occupied_a8h1 = 0;
    U64 occupied_a1h8 = 0;
    U64 w_pawn = 0, w_knight = 0, w_bishop = 0, w_rook = 0, w_queen = 0;
    U64 b_pawn = 0, b_knight = 0, b_bishop = 0, b_rook = 0, b_queen = 0;
    int flags = 0;
    // One byte per move made: the origin square of a pawn's two-square advance, else 0.
    std::vector<std::uint8_t> enPassantStack;
    const U64* masks;
    // Piece code per square, kept beside the bitboards so that pieceAt is one load.
    std::uint8_t mailbox[64];
    // Material and square-table sum of all pieces but the kings (White positive), kept by
    // addPiece, doMove and undoMove so that the evaluation needs no scan of the board.
    std::int32_t psqScore = 0;

    Board();
    Board(const Board&) = default;
    Board& operator=(const Board&) = default;

    int pieceAt(int square) const { return mailbox[square]; }
    void addPiece(int code, int square);
    void setPositionWithString(const char* text);
    // Defined in board/make_unmake.inl and always inlined: the search makes and unmakes a move
    // at every node, and the call overhead is a tenth of the work there.
    PEL_ALWAYS_INLINE void doMove(Move m);
    PEL_ALWAYS_INLINE void undoMove(Move m);
    // doMove and undoMove for a move that psqChangeOf(m, white, change) accepted and that captures: a
    // pawn, knight, bishop or rook or queen takes an opposing pawn to queen without promoting.
    // Same board as doMove and undoMove, with none of their tests.
    // `white`: the mover's colour (the side to move), known to the caller.
    PEL_ALWAYS_INLINE void doPrecheckedCapture(Move m, bool white, std::int32_t change);
    PEL_ALWAYS_INLINE void undoPrecheckedCapture(Move m, bool white, std::int32_t change);
    // The same for any move that psqChangeOf accepted: a prechecked capture, or a pawn to queen
    // moving to an empty square without promoting.
    PEL_ALWAYS_INLINE void doPrecheckedMove(Move m, bool white, std::int32_t change);
    PEL_ALWAYS_INLINE void undoPrecheckedMove(Move m, bool white, std::int32_t change);
    // The change doMove(m) would make to psqScore, told without making the move, for a move of
    // a pawn, knight, bishop, rook or queen that neither promotes, nor takes en passant, nor
    // takes a king (the king squares stay as they are); false for every other word.
    // `white`: the mover's colour (white == isWhite(movePiece(m))).
    PEL_ALWAYS_INLINE bool psqChangeOf(Move m, bool white, std::int32_t& change) const;
    // doMove(m) would take the opponent's only king.
    inline bool takesLastKing(Move m) const;
    void show() const;

    bool whiteToMove() const { return (flags & WHITE_TO_MOVE) != 0; }
    // The origin of the two-square advance just made, which can be taken en passant; else 0.
    int enPassantOrigin() const { return enPassantStack.back(); }

    // Bitboard of a piece code 1..5 / 7..11 (kings have none; 0, 6 and 12 map to a scratch word).
    static U64 Board::* const kPieceBoards[16];
    U64& pieceBoard(int code) { return this->*kPieceBoards[code]; }
    const U64& pieceBoard(int code) const { return this->*kPieceBoards[code]; }
    U64 scratch = 0;

    // The king squares: each colour's occupancy without its five piece boards. Kept as two
    // derived boards so that the search's king test on every node is one load.
    U64 whiteKing() const { return w_king_squares; }
    U64 blackKing() const { return b_king_squares; }
    U64 w_king_squares = 0;
    U64 b_king_squares = 0;

    // pieceAt computed from the bitboards alone, in the documented test order.
    int pieceAtFromBitboards(int square) const;

private:
    // The paths of doPrecheckedMove and undoPrecheckedMove, for a capture or a quiet move.
    template <bool kCapture>
    PEL_ALWAYS_INLINE void doPrechecked(Move m, bool white, std::int32_t change);
    template <bool kCapture>
    PEL_ALWAYS_INLINE void undoPrechecked(Move m, bool white, std::int32_t change);
    void removeOpponent(bool white, int square);
    void restorePiece(int code, int square);
};

bool operator==(const Board& a, const Board& b);
inline bool operator!=(const Board& a, const Board& b) { return !(a == b); }

}  // namespace pel

#include "board/make_unmake.inl"
