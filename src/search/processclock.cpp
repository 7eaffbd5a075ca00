#include "search/processclock.h"

#include <algorithm>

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

namespace clockparts {

std::uint64_t toMicroseconds(std::uint64_t count, std::uint64_t hz) {
    return count / hz * 1000000 + count % hz * 1000000 / hz;
}

std::uint64_t cycleFrequency(const CycleSample* samples, int count, std::uint64_t wallHz) {
    // Rates in cycles per wall tick; a sample without wall time says nothing.
    const auto rate = [](const CycleSample& s) {
        return static_cast<double>(s.cycles) / static_cast<double>(s.wallTicks);
    };
    double best = 0;
    for (int i = 0; i < count; ++i)
        if (samples[i].wallTicks) best = std::max(best, rate(samples[i]));
    if (best <= 0) return 0;
    int close = 0;
    for (int i = 0; i < count; ++i)
        if (samples[i].wallTicks && rate(samples[i]) >= best * 0.99) ++close;
    return close >= 2 ? static_cast<std::uint64_t>(best * static_cast<double>(wallHz)) : 0;
}

std::uint64_t SteppedClock::read(std::uint64_t stepped, std::uint64_t wall) {
    if (!started) {
        started = true;
        lastStepped = stepped;
        lastWall = wall;
        last = stepped;
        return last;
    }
    const std::uint64_t rise = stepped > lastStepped ? stepped - lastStepped : 0;
    const std::uint64_t passed = wall > lastWall ? wall - lastWall : 0;
    if (rise > 0 && rise < step) step = rise;
    lastStepped += rise;
    lastWall += passed;
    std::uint64_t t = last;
    if (passed <= rise + 2 * step) {
        t = last + passed;
        const std::uint64_t oneStep = lastStepped + step, twoSteps = lastStepped + 2 * step;
        if (t > oneStep) {
            // Beyond one step the way left to two steps shrinks by step / (step + wall time): it
            // halves in a step of wall time, and two steps are never reached.
            const std::uint64_t from = std::max(last, oneStep);
            t = from < twoSteps ? twoSteps - (twoSteps - from) * step / (step + (t - from)) : last;
        }
    }
    last = std::max({t, last, lastStepped});
    return last;
}

}  // namespace clockparts

#ifdef _WIN32

namespace {

std::uint64_t wallTicks() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<std::uint64_t>(c.QuadPart);
}

std::uint64_t wallHz() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<std::uint64_t>(f.QuadPart);
}

bool processCycles(std::uint64_t& cycles) {
    ULONG64 c = 0;
    if (!QueryProcessCycleTime(GetCurrentProcess(), &c)) return false;
    cycles = c;
    return true;
}

// User and system time in microseconds. The kernel keeps them in 100 ns units but advances
// them only in steps.
struct Times {
    std::uint64_t user = 0;
    std::uint64_t system = 0;
};

Times processTimes() {
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) return {};
    const auto micro = [](const FILETIME& t) {
        return ((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10;
    };
    return {micro(user), micro(kernel)};
}

// Cycles a second of QueryProcessCycleTime, from stretches of half a millisecond (up to eight,
// two when none is pre-empted); 0 where the call fails (Wine implements neither cycle-time
// call) or no rate is confirmed.
std::uint64_t measureCycleFrequency(std::uint64_t hz) {
    clockparts::CycleSample samples[8];
    for (int n = 0; n < 8; ++n) {
        std::uint64_t c0, c1;
        if (!processCycles(c0)) return 0;
        const std::uint64_t w0 = wallTicks();
        std::uint64_t w1;
        do w1 = wallTicks();
        while (w1 - w0 < hz / 2000);
        if (!processCycles(c1)) return 0;
        samples[n] = {c1 - c0, w1 - w0};
        if (n >= 1) {
            if (const std::uint64_t f = clockparts::cycleFrequency(samples, n + 1, hz)) return f;
        }
    }
    return 0;
}

class WindowsClock {
public:
    WindowsClock() {
        if (!cycleHz) startInStep();
    }

    std::uint64_t micro() {
        std::uint64_t cycles;
        if (cycleHz && processCycles(cycles)) return clockparts::toMicroseconds(cycles, cycleHz);
        std::uint64_t wall;
        const Times t = timedTimes(wall);
        return fallback.read(t.user + t.system, wall);
    }

private:
    // GetProcessTimes, and the wall clock in microseconds less the time spent in these calls:
    // under Wine each one waits for the server process, and on a loaded machine for a
    // processor after it, which is no processor time of the engine.
    Times timedTimes(std::uint64_t& wall) {
        const std::uint64_t before = wallTicks();
        const Times t = processTimes();
        const std::uint64_t after = wallTicks();
        inCalls += after - before;
        wall = clockparts::toMicroseconds(after - inCalls, qpcHz);
        return t;
    }

    // The fill-in starts just after a step of the user time (the search's), where the stepped
    // clock is exact for it: spin until the user time moves, at most 50 ms. The spinning
    // between the calls is what moves the user time.
    void startInStep() {
        std::uint64_t wall;
        const std::uint64_t user = timedTimes(wall).user;
        const std::uint64_t start = wallTicks();
        for (;;) {
            const Times t = timedTimes(wall);
            if (t.user != user || wallTicks() - start >= qpcHz / 20) {
                fallback.read(t.user + t.system, wall);
                return;
            }
            const std::uint64_t spin = wallTicks();
            while (wallTicks() - spin < qpcHz / 5000) {
            }
        }
    }

    const std::uint64_t qpcHz = wallHz();
    const std::uint64_t cycleHz = measureCycleFrequency(qpcHz);
    std::uint64_t inCalls = 0;
    clockparts::SteppedClock fallback;
};

// Set up at start-up, before the engine reads its input.
WindowsClock windowsClock;

// Windows' clock() is wall time since the process started, in milliseconds.
std::clock_t systemClock() {
    // Keep the low bits: ticksSince() subtracts modulo the width of clock_t.
    return static_cast<std::clock_t>(static_cast<std::make_unsigned_t<std::clock_t>>(windowsClock.micro()));
}

}  // namespace

#else

namespace {

// CLOCKS_PER_SEC is 1,000,000 wherever POSIX holds.
std::clock_t systemClock() { return std::clock(); }

}  // namespace

#endif

namespace {

std::clock_t (*replacement)() = nullptr;

}  // namespace

void replaceProcessClock(std::clock_t (*reading)()) { replacement = reading; }

std::clock_t processClock() { return replacement ? replacement() : systemClock(); }

}  // namespace pel
