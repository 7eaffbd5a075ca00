// The processor time of the whole process, the clock the search budgets and reports.
#pragma once
#include <cstdint>
#include <ctime>
#include <type_traits>

namespace pel {

// Processor time used so far (user and system, all threads) in microseconds: 1,000,000
// ticks a second on every platform. A 32-bit clock_t (Windows) wraps after about 71 minutes.
std::clock_t processClock();

// Ticks since a reading of processClock(); right across one wrap of a 32-bit clock_t.
inline std::uint64_t ticksSince(std::clock_t start) {
    using Ticks = std::make_unsigned_t<std::clock_t>;
    return static_cast<Ticks>(static_cast<Ticks>(processClock()) - static_cast<Ticks>(start));
}

}  // namespace pel
