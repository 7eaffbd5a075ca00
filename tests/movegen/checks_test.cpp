// The sanitizer build checks the fast paths' preconditions: a broken one stops the program.
#include <cstdint>

#include <gtest/gtest.h>

#include "board/board.h"
#include "movegen/movelist.h"

namespace {

#ifdef PELLANDOR_CHECKS
TEST(PreconditionChecksDeathTest, AMoveListReadOrFilledPastItsRoomAborts) {
    pel::InlineList<int, 4> list;
    list.push_back(7);
    EXPECT_DEATH(static_cast<void>(list[1]), "precondition failed: i < size_");
    EXPECT_DEATH(list.grewBy(4), "precondition failed: size_ \\+ n <= capacity_");
    list.reserveExtra(3);
    list.grewBy(3);  // within the room made for it
    EXPECT_EQ(list.size(), 4u);
}

TEST(PreconditionChecksDeathTest, APrecheckedMakeWithoutItsCheckAborts) {
    pel::Board b;
    b.setPositionWithString(pel::START_POSITION);
    const pel::Move e2e4 = pel::makeMove(pel::W_PAWN, pel::E2, pel::E4);
    std::int32_t change = 0;
    ASSERT_TRUE(b.psqChangeOf(e2e4, pel::WHITE, change));
    EXPECT_DEATH(b.doPrecheckedMove(e2e4, pel::WHITE, change + 1), "precondition failed");
    EXPECT_DEATH(b.doPrecheckedMove(e2e4, pel::BLACK, change), "precondition failed");  // not Black's move
    b.doPrecheckedMove(e2e4, pel::WHITE, change);
    EXPECT_FALSE(b.whiteToMove());
}
#endif

}  // namespace
