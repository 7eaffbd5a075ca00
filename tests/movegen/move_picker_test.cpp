// The move picker: the search's order of moves, handed out group by group.
#include <vector>

#include "board/unit_support.h"
#include "movegen/attacks.h"
#include "movegen/move_picker.h"

using namespace pel;
using namespace unit;

namespace {

// Everything a picker hands out, then three more calls after its end.
template <Colour Us, bool kQuiets>
std::vector<Move> drain(const Board& b, int& zerosAfterEnd) {
    typename MovePicker<Us, kQuiets>::Buffer buffer;
    const AttackTables* t = &tables();
    MovePicker<Us, kQuiets> picker(t, b, buffer);
    std::vector<Move> out;
    while (const Move m = picker.next()) out.push_back(m);
    for (int i = 0; i < 3; ++i) zerosAfterEnd += picker.next() == 0;
    return out;
}

template <bool kQuiets>
std::vector<Move> drain(const Board& b, int& zerosAfterEnd) {
    return b.whiteToMove() ? drain<WHITE, kQuiets>(b, zerosAfterEnd) : drain<BLACK, kQuiets>(b, zerosAfterEnd);
}

std::vector<Move> listed(const Board& b, bool quiets) {
    MoveList l;
    if (quiets) generateMoves(tables(), b, l);
    else generateCaptures(tables(), b, l);
    return std::vector<Move>(l.begin(), l.end());
}

// Along random walks from the sample positions (captures, promotions, en passant, castling,
// positions without captures and without moves): the full-width picker gives generateMoves'
// list and the capture picker generateCaptures', word for word, and both stay at their end.
TEST(MovePicker, GivesTheListsInOrder) {
    Lcg rng(31);
    int positions = 0, withoutCaptures = 0, withCaptures = 0;
    for (const char* text : samplePositions()) {
        Board b = fen(text);
        for (int ply = 0; ply < 60; ++ply) {
            int zeros = 0;
            const std::vector<Move> all = drain<true>(b, zeros);
            const std::vector<Move> captures = drain<false>(b, zeros);
            ASSERT_EQ(6, zeros) << text << " ply " << ply;
            ASSERT_EQ(describeAll(listed(b, true)), describeAll(all)) << text << " ply " << ply;
            ASSERT_EQ(describeAll(listed(b, false)), describeAll(captures)) << text << " ply " << ply;
            ++positions;
            withoutCaptures += captures.empty() && !all.empty();
            withCaptures += !captures.empty();
            if (all.empty()) break;
            b.doMove(all[rng.next(static_cast<unsigned>(all.size()))]);
            if (!b.whiteKing() || !b.blackKing()) break;
        }
    }
    EXPECT_GT(withoutCaptures, 50);
    EXPECT_GT(withCaptures, 50);
    EXPECT_GT(positions, 200);
}

// Positions at the edges: no move at all, captures but no quiet move, quiet moves but no capture.
TEST(MovePicker, EdgePositions) {
    struct Case {
        const char* fen;
        std::size_t captures, all;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/7K w - - 0 1", 0, 3},            // kings only
        {"8/8/8/8/8/p7/P7/7K b - - 0 1", 0, 0},           // a blocked pawn and no king: no move
        {"8/8/8/8/8/8/pp6/Kp5k w - - 0 1", 3, 3},         // only captures
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2, 26},  // castling both ways, rooks take
    };
    for (const Case& c : cases) {
        const Board b = fen(c.fen);
        int zeros = 0;
        EXPECT_EQ(c.all, drain<true>(b, zeros).size()) << c.fen;
        EXPECT_EQ(c.captures, drain<false>(b, zeros).size()) << c.fen;
        EXPECT_EQ(listed(b, true).size(), c.all) << c.fen;
        EXPECT_EQ(6, zeros) << c.fen;
    }
}

}  // namespace
