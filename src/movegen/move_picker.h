// The moves of a search node in the order it visits them, generated as they are needed.
#pragma once
#include <type_traits>

#include "board/checks.h"
#include "movegen/generate.h"

namespace pel {

// The arrays a picker hands out its moves from, declared by the node beside its picker: kept
// outside the picker, so that the picker's own state stays in registers as a hand-written
// loop's would. A capture-search node needs room for one piece's captures, a full-width node
// for its quiet moves too.
struct CaptureBuffer {
    Move batch[kMaxPieceCaptures];
};
struct MoveBuffer : CaptureBuffer {
    MoveList quiets;
};

// Hands out the moves of the side to move (Us == b.sideToMove()): the captures of one
// piece at a time, then, with kQuiets, the quiet moves. In all they are the list of
// generateMoves (of generateCaptures without kQuiets), but a node that cuts off never
// generates the moves after its cut. The board must be the same at every call of next.
template <Colour Us, bool kQuiets>
class MovePicker {
public:
    using Buffer = std::conditional_t<kQuiets, MoveBuffer, CaptureBuffer>;

    // `tables`: the caller's pointer to the tables, held by reference (see PieceCaptures).
    PEL_ALWAYS_INLINE MovePicker(const AttackTables* const& tables, const Board& b, Buffer& buffer)
        : captures(tables, b), buffer(buffer) {}
    MovePicker(const AttackTables*&&, const Board&, Buffer&) = delete;  // a temporary would dangle
    MovePicker(const MovePicker&) = delete;
    MovePicker& operator=(const MovePicker&) = delete;

    // The next move, or 0 after the last.
    PEL_ALWAYS_INLINE Move next() {
        if (cursor == last && !startNextGroup()) return 0;
        const Move m = *cursor++;
        PEL_ASSUME(m != 0);  // no move word is 0: the caller's test for the end folds away
        return m;
    }

private:
    // The next piece's captures, or once they are all out (with kQuiets) the quiet moves;
    // false at the end.
    PEL_ALWAYS_INLINE bool startNextGroup() {
        const int n = captures.next(buffer.batch);
        if (n != 0) {
            cursor = buffer.batch;
            last = buffer.batch + n;
            return true;
        }
        if constexpr (kQuiets) {
            if (!quietsDone) {
                quietsDone = true;
                generateQuietMoves(captures.tables(), captures.board(), buffer.quiets);
                cursor = buffer.quiets.begin();
                last = buffer.quiets.end();
                return cursor != last;
            }
        }
        return false;
    }

    PieceCaptures<Us> captures;
    Buffer& buffer;
    const Move* cursor = nullptr;
    const Move* last = nullptr;
    bool quietsDone = false;
};

// A full-width node's moves, and a capture-search node's.
template <Colour Us>
using AllMovesPicker = MovePicker<Us, true>;
template <Colour Us>
using CapturePicker = MovePicker<Us, false>;

}  // namespace pel
