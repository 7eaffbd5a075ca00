// The processor time of the whole process, the clock the search budgets and reports.
#pragma once
#include <cstdint>
#include <ctime>
#include <type_traits>

namespace pel {

// Processor time used so far (user and system, all threads) in microseconds: 1,000,000
// ticks a second on every platform. A 32-bit clock_t (Windows) wraps after about 71 minutes.
std::clock_t processClock();

// Tests put a clock of their own in its place: while `reading` is set, processClock() returns
// what it returns; nullptr gives back the process's clock. Set it only while no search runs.
void replaceProcessClock(std::clock_t (*reading)());

// Ticks since a reading of processClock(); right across one wrap of a 32-bit clock_t.
inline std::uint64_t ticksSince(std::clock_t start) {
    using Ticks = std::make_unsigned_t<std::clock_t>;
    return static_cast<Ticks>(static_cast<Ticks>(processClock()) - static_cast<Ticks>(start));
}

// The parts of the Windows clock that make no system call, built on every platform.
namespace clockparts {

// `count` ticks of a clock running at `hz` ticks a second, in whole microseconds (rounded
// down); exact whenever the result fits in 64 bits and hz is below 1.8e13.
std::uint64_t toMicroseconds(std::uint64_t count, std::uint64_t hz);

// A stretch of spinning, measured by a cycle counter and by a wall clock.
struct CycleSample {
    std::uint64_t cycles;
    std::uint64_t wallTicks;
};

// Cycles a second of the counter, from stretches of spinning. A stretch in which the process
// was pre-empted shows too few cycles, so the fastest stretch counts once a second one comes
// within 1 % of it; 0 when none does or no stretch shows a cycle (the counter reads nothing).
std::uint64_t cycleFrequency(const CycleSample* samples, int count, std::uint64_t wallHz);

// Processor time from a clock that moves in steps (GetProcessTimes: 15.6 ms on Windows, 10 ms
// under Wine), filled in between its steps from a wall clock; the step is the smallest rise seen.
// Readings never go back and stay within two steps above the stepped clock (user and system
// time are each rounded down to a step). Between two readings the process used at most the wall
// time that passed. When the stepped clock allows that much (the wall time is at most its rise
// and two steps), the process is taken to have run all along (a search does): the reading follows the wall clock up to
// one step above the stepped clock, then, since the process was pre-empted, ever more slowly toward the second step, so
// that it still moves. When the stepped clock does not allow it, the process waited (for input) and the reading moves
// only as far as the stepped clock does.
class SteppedClock {
public:
    // Microseconds of processor time, from the stepped clock's reading and the wall clock's.
    std::uint64_t read(std::uint64_t stepped, std::uint64_t wall);

private:
    bool started = false;
    std::uint64_t step = 15625;
    std::uint64_t lastStepped = 0;
    std::uint64_t lastWall = 0;
    std::uint64_t last = 0;
};

}  // namespace clockparts

}  // namespace pel
