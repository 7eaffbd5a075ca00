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
    // Each colour's squares, kings included, indexed by Colour.
    U64 occupied[2] = {0, 0};
    // All occupied squares, permuted so that each file or diagonal is a run of bits (the
    // rotation maps of board/bittables.h): the sliding lookups index their tables with a run.
    U64 occupiedRl90 = 0;
    U64 occupiedA8h1 = 0;
    U64 occupiedA1h8 = 0;
    // The squares of each piece code W_PAWN..B_KING, kings included; codes 0 and 13..15 hold no
    // piece, so that any four-bit code of a move word indexes the array.
    U64 pieces[16] = {};
    int flags = 0;
    // One byte per move made: the origin square of a pawn's two-square advance, else 0.
    std::vector<std::uint8_t> enPassantStack;
    // Piece code per square, kept beside the bitboards so that pieceAt is one load.
    std::uint8_t mailbox[64];
    // Material and square-table sum of all pieces but the kings (White positive), kept by the
    // primitives below (a king's entries in piece_square_sum are 0) so that the evaluation needs
    // no scan of the board.
    std::int32_t psqScore = 0;

    Board();
    Board(const Board&) = default;
    Board& operator=(const Board&) = default;

    Piece pieceAt(Square s) const { return static_cast<Piece>(mailbox[s]); }
    // Puts `code` on the empty square s; a code that is no piece is reported and ignored.
    void addPiece(Piece code, Square s);
    void setPositionWithString(const char* text);
    // Defined in board/make_unmake.inl and always inlined: the search makes and unmakes a move
    // at every node, and the call overhead is a tenth of the work there.
    PEL_ALWAYS_INLINE void doMove(Move m);
    PEL_ALWAYS_INLINE void undoMove(Move m);
    // doMove and undoMove for a move that psqChangeOf(m, us, change) accepted and that captures: a
    // pawn, knight, bishop or rook or queen takes an opposing pawn to queen without promoting.
    // Same board as doMove and undoMove, with none of their tests; the undo sets the flags back
    // to `flagsBefore`, the caller's copy of them from before the make, instead of deriving them
    // from the word again.
    // `us`: the mover's colour (the side to move), known to the caller.
    PEL_ALWAYS_INLINE void doPrecheckedCapture(Move m, Colour us, std::int32_t change);
    PEL_ALWAYS_INLINE void undoPrecheckedCapture(Move m, Colour us, std::int32_t change, int flagsBefore);
    // The same for any move that psqChangeOf accepted: a prechecked capture, or a pawn to queen
    // moving to an empty square without promoting.
    PEL_ALWAYS_INLINE void doPrecheckedMove(Move m, Colour us, std::int32_t change);
    PEL_ALWAYS_INLINE void undoPrecheckedMove(Move m, Colour us, std::int32_t change, int flagsBefore);
    // The change doMove(m) would make to psqScore, told without making the move, for a move of
    // a pawn, knight, bishop, rook or queen that neither promotes, nor takes en passant, nor
    // takes a king (the king squares stay as they are); false for every other word.
    // `us`: the mover's colour (us == colourOf(movePiece(m))).
    PEL_ALWAYS_INLINE bool psqChangeOf(Move m, Colour us, std::int32_t& change) const;
    // doMove(m) would take the opponent's only king.
    inline bool takesLastKing(Move m) const;
    void show() const;

    bool whiteToMove() const { return (flags & WHITE_TO_MOVE) != 0; }
    Colour sideToMove() const { return whiteToMove() ? WHITE : BLACK; }
    // The origin of the two-square advance just made, which can be taken en passant; else 0.
    int enPassantOrigin() const { return enPassantStack.back(); }

    // The king squares, empty once a king is taken.
    U64 whiteKing() const { return pieces[W_KING]; }
    U64 blackKing() const { return pieces[B_KING]; }

    // pieceAt computed from the bitboards alone, in the documented test order.
    Piece pieceAtFromBitboards(Square s) const;

    // The primitives that make and unmake are built from: put a piece of the colour `c` on an
    // empty square, take it off its square, move it to another square. Each keeps the piece board,
    // the colour's occupancy and the mailbox in step, and what kKeep names of the rest: the
    // prechecked paths add the change they were given instead of the square values, and a
    // capture, whose target stays occupied, updates the rotated boards itself.
    enum : int { KEEP_SCORE = 1, KEEP_ROTATED = 2, KEEP_ALL = KEEP_SCORE | KEEP_ROTATED };
    template <int kKeep = KEEP_ALL>
    PEL_ALWAYS_INLINE void putPiece(Piece code, Colour c, Square s);
    template <int kKeep = KEEP_ALL>
    PEL_ALWAYS_INLINE void removePiece(Piece code, Colour c, Square s);
    template <int kKeep = KEEP_ALL>
    PEL_ALWAYS_INLINE void relocatePiece(Piece code, Colour c, Square from, Square to);

private:
    // The paths of doPrecheckedMove and undoPrecheckedMove, for a capture or a quiet move.
    template <bool kCapture>
    PEL_ALWAYS_INLINE void doPrechecked(Move m, Colour us, std::int32_t change);
    template <bool kCapture>
    PEL_ALWAYS_INLINE void undoPrechecked(Move m, Colour us, std::int32_t change, int flagsBefore);
    template <int kKeep>
    void restorePiece(Piece code, Square s);
    // The board part of doMove and undoMove for promotions, en passant captures and castling, out
    // of line: rare in the search, they would crowd the inlined make and unmake.
    void makeSpecial(Move m);
    void unmakeSpecial(Move m);
};

bool operator==(const Board& a, const Board& b);
inline bool operator!=(const Board& a, const Board& b) { return !(a == b); }

}  // namespace pel

#include "board/make_unmake.inl"
