// The sanitizer build checks the fast paths' preconditions: a broken one stops the program.
#include <gtest/gtest.h>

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
#endif

}  // namespace
