// The processor clock behind "Search time", "Speed", the thinking lines' times and the budget:
// processor time of the process (not wall time), in microseconds, right across a wrap.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>
#include <type_traits>

#include <gtest/gtest.h>

#include "search/frozen_clock.h"
#include "search/processclock.h"

namespace {

using pel::processClock;
using pel::ticksSince;
using Wall = std::chrono::steady_clock;

double wallSince(Wall::time_point t) { return std::chrono::duration<double>(Wall::now() - t).count(); }

TEST(ProcessClock, WaitingCostsNoProcessorTime) {
    // A clock of wall time (Windows' clock()) would count the whole sleep.
    const std::clock_t start = processClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_LT(ticksSince(start), 150000u);
}

TEST(ProcessClock, CountsMicrosecondsOfWork) {
    // Spin until the clock says 0.25 s. One thread cannot use more processor time than wall
    // time, less a tick of a coarse clock; counted in milliseconds, it would need 250 s.
    const std::clock_t start = processClock();
    const Wall::time_point wallStart = Wall::now();
    volatile std::uint64_t sink = 0;
    while (ticksSince(start) < 250000 && wallSince(wallStart) < 10.0) sink = sink + 1;
    const double wall = wallSince(wallStart);
    EXPECT_LT(wall, 10.0) << "the clock advanced only " << ticksSince(start) << " ticks";
    EXPECT_GE(wall, 0.2);
}

TEST(ProcessClock, TicksSinceAReadingBeforeAWrap) {
    // A reading taken 2^31 + 5 ticks ago lies across the wrap of a 32-bit clock_t and past the
    // top of its signed range; the interval is still measured modulo the clock's width.
    using Ticks = std::make_unsigned_t<std::clock_t>;
    const Ticks back = Ticks{2147483648u} + 5u;
    const std::clock_t start = static_cast<std::clock_t>(static_cast<Ticks>(processClock()) - back);
    const std::uint64_t t = ticksSince(start);
    EXPECT_GE(t, back);
    EXPECT_LT(t, back + 1000000u);
}

TEST(ProcessClock, AReplacementReadsUntilItGoes) {
    {
        const searchtest::FrozenClock frozen(7, 0);
        EXPECT_EQ(7, processClock());
        EXPECT_EQ(7, processClock());
        EXPECT_EQ(0u, ticksSince(7));
    }
    // The process's clock again: it moves with work.
    const std::clock_t start = processClock();
    const Wall::time_point wallStart = Wall::now();
    volatile std::uint64_t sink = 0;
    while (ticksSince(start) < 1000 && wallSince(wallStart) < 10.0) sink = sink + 1;
    EXPECT_GE(ticksSince(start), 1000u);
}

}  // namespace
