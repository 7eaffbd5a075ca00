#include "search/processclock.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace pel {

#ifdef _WIN32

// Windows' clock() is wall time since the process started, in milliseconds; the kernel keeps
// the processor time in 100 ns units.
std::clock_t processClock() {
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user))
        return static_cast<std::clock_t>(-1);
    const auto hundredNs = [](const FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const std::uint64_t micro = (hundredNs(kernel) + hundredNs(user)) / 10;
    // Keep the low bits: ticksSince() subtracts modulo the width of clock_t.
    return static_cast<std::clock_t>(static_cast<std::make_unsigned_t<std::clock_t>>(micro));
}

#else

// CLOCKS_PER_SEC is 1,000,000 wherever POSIX holds.
std::clock_t processClock() { return std::clock(); }

#endif

}  // namespace pel
