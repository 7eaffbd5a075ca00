// The parts of the Windows processor clock that make no system call: the conversion of a
// counter to microseconds, the cycle counter's frequency measured against the wall clock, and
// the fill-in of GetProcessTimes' steps from the wall clock.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "search/processclock.h"

namespace {

using pel::clockparts::CycleSample;
using pel::clockparts::cycleFrequency;
using pel::clockparts::SteppedClock;
using pel::clockparts::toMicroseconds;

constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();

TEST(ClockParts, ToMicroseconds) {
    struct Case {
        std::uint64_t count, hz, micro;
    } const cases[] = {
        {0, 10000000, 0},
        {9, 10000000, 0},  // less than a microsecond of a 10 MHz counter
        {10, 10000000, 1},
        {12345678, 10000000, 1234567},
        {2999999999, 3000000000, 999999},
        {3000000000, 3000000000, 1000000},
        {6000000041, 1000000007, 5999999},
        {std::uint64_t{1} << 40, 1000000, std::uint64_t{1} << 40},
        // count * 1,000,000 would overflow long before these
        {MAX, 3000000000, 6148914691236517},
        {MAX, 10000000000000, 1844674407370},
    };
    for (const Case& c : cases) EXPECT_EQ(toMicroseconds(c.count, c.hz), c.micro) << c.count << " at " << c.hz << " Hz";
}

TEST(ClockParts, CycleFrequency) {
    struct Case {
        const char* what;
        std::vector<CycleSample> samples;
        std::uint64_t hz;
    } const cases[] = {
        {"two stretches agree", {{1500000, 5000}, {1500000, 5000}}, 3000000000},
        {"one pre-empted: no second opinion", {{1500000, 5000}, {700000, 5000}}, 0},
        {"the fastest, confirmed by one within 1 %", {{700000, 5000}, {1500000, 5000}, {1494000, 5000}}, 3000000000},
        {"rates, not counts", {{3000000, 10000}, {1500000, 5000}}, 3000000000},
        {"2 % apart: unconfirmed", {{1500000, 5000}, {1470000, 5000}}, 0},
        {"a stretch without wall time says nothing", {{900, 0}, {1500000, 5000}, {1500000, 5000}}, 3000000000},
        {"a stretch without wall time confirms nothing", {{1500000, 0}, {1500000, 5000}}, 0},
        {"a counter that does not move", {{0, 5000}, {0, 5000}, {0, 5000}}, 0},
        {"one stretch", {{1500000, 5000}}, 0},
        {"none", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cycleFrequency(c.samples.data(), static_cast<int>(c.samples.size()), 10000000), c.hz) << c.what;
}

// Readings of a SteppedClock, one per row: the stepped clock, the wall clock, the reading.
struct Reading {
    std::uint64_t stepped, wall, micro;
};

TEST(SteppedClock, Readings) {
    struct Case {
        const char* what;
        std::vector<Reading> readings;
    } const cases[] = {
        {"follows the wall clock between steps",
         {{70000, 0, 70000}, {70000, 4000, 74000}, {70000, 9000, 79000}, {80000, 11000, 81000}, {80000, 12500, 82500}}},
        {"never below the stepped clock",
         {{50000, 0, 50000}, {50000, 1000, 51000}, {60000, 2000, 60000}, {60000, 3000, 61000}}},
        {"a wait counts nothing", {{0, 0, 0}, {0, 3000, 3000}, {0, 5003000, 3000}, {0, 5004000, 4000}}},
        {"a wait counts only the steps",
         {{0, 0, 0}, {10000, 10000, 10000}, {20000, 900000, 20000}, {20000, 901000, 21000}}},
        {"beyond one step the wall clock counts half as much per step",
         {{0, 0, 0}, {10000, 10000, 10000}, {10000, 20000, 20000}, {10000, 30000, 25000}}},
        {"user and system time rising at once are two steps of 15.6 ms, not one",
         {{0, 0, 0}, {31250, 31250, 31250}, {31250, 46875, 46875}, {31250, 62500, 54688}}},
        {"a fine stepped clock is followed as it is",
         {{0, 0, 0}, {1, 1, 1}, {500, 500, 500}, {500, 1000, 500}, {800, 1300, 800}}},
        {"readings out of order are taken as no time",
         {{10000, 5000, 10000}, {10000, 4000, 10000}, {10000, 6000, 11000}}},
    };
    for (const Case& c : cases) {
        SteppedClock clock;
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            const Reading& r = c.readings[i];
            EXPECT_EQ(clock.read(r.stepped, r.wall), r.micro) << c.what << ", reading " << i;
        }
    }
}

// A process under GetProcessTimes: it runs (and reads the clock) or is off its processor
// (pre-empted or waiting for input), its user time rounded down to 10 ms steps, as under Wine,
// its system time a constant 13 ms, rounded down too.
class SteppedProcess {
public:
    explicit SteppedProcess(std::uint64_t user) : user(user) {}

    // Runs `micro` microseconds, then reads the clock: the reading and the processor time used.
    void run(std::uint64_t micro) {
        user += micro;
        wall += micro;
        const std::uint64_t stepped = user / STEP * STEP + SYSTEM / STEP * STEP;
        const std::uint64_t reading = clock.read(stepped, wall);
        if (!readings.empty()) {
            EXPECT_GE(reading, readings.back().reading) << "went back at reading " << readings.size();
        }
        EXPECT_GE(reading, stepped) << "reading " << readings.size();
        if (stepped > first) {
            EXPECT_LT(reading, stepped + 2 * STEP) << "reading " << readings.size();
        }
        if (readings.empty()) first = stepped;
        readings.push_back({reading, user});
    }

    void off(std::uint64_t micro) { wall += micro; }

    struct Sample {
        std::uint64_t reading, user;
    };
    std::vector<Sample> readings;
    static constexpr std::uint64_t STEP = 10000, SYSTEM = 13000;

private:
    SteppedClock clock;
    std::uint64_t user, wall = 1000000, first = 0;
};

// Running times between readings, 0.3 to 2.9 ms.
std::uint64_t gap(int i) {
    static const std::uint64_t gaps[] = {300, 700, 2900, 1100, 400, 1700};
    return gaps[i % 6];
}

TEST(SteppedClock, ARunningProcessIsMeasuredExactlyOnceInStep) {
    // Started just at a step of its user time (the clock sets itself up so), every stretch
    // between two readings is measured as the processor time it took, across the steps.
    SteppedProcess p(40000);
    p.run(0);
    for (int i = 0; i < 200; ++i) p.run(gap(i));
    for (std::size_t i = 1; i < p.readings.size(); ++i)
        EXPECT_EQ(p.readings[i].reading - p.readings[i - 1].reading, p.readings[i].user - p.readings[i - 1].user)
            << "reading " << i;
}

TEST(SteppedClock, ARunningProcessOutOfStepIsCorrectedOnce) {
    for (std::uint64_t phase : {1000u, 6000u, 9900u}) {
        SteppedProcess p(40000 + phase);
        p.run(0);
        for (int i = 0; i < 200; ++i) p.run(gap(i));
        std::uint64_t over = 0;
        for (std::size_t i = 1; i < p.readings.size(); ++i) {
            const std::uint64_t measured = p.readings[i].reading - p.readings[i - 1].reading;
            const std::uint64_t used = p.readings[i].user - p.readings[i - 1].user;
            ASSERT_GE(measured, used) << "phase " << phase << ", reading " << i;
            over += measured - used;
        }
        EXPECT_EQ(over, phase) << "phase " << phase;
    }
}

TEST(SteppedClock, PreemptedProcessIsMeasuredWithinTwoSteps) {
    // On a loaded machine: every millisecond of running reads more than nothing and at most
    // the wall time it spanned, and the total stays within two steps of the processor time.
    struct Case {
        std::uint64_t run, off;
    } const cases[] = {{1000, 1000}, {1000, 3000}, {300, 700}, {2900, 1100}};
    for (const Case& c : cases) {
        SteppedProcess p(40000);
        p.run(0);
        for (int i = 0; i < 300; ++i) {
            p.off(c.off);
            p.run(c.run);
        }
        for (std::size_t i = 1; i < p.readings.size(); ++i) {
            const std::uint64_t measured = p.readings[i].reading - p.readings[i - 1].reading;
            EXPECT_GT(measured, 0u) << c.run << "/" << c.off << ", reading " << i;
            EXPECT_LE(measured, c.run + c.off) << c.run << "/" << c.off << ", reading " << i;
        }
        const std::uint64_t measured = p.readings.back().reading - p.readings.front().reading;
        const std::uint64_t used = p.readings.back().user - p.readings.front().user;
        EXPECT_LT(measured, used + 2 * SteppedProcess::STEP) << c.run << "/" << c.off;
        EXPECT_GT(measured + 2 * SteppedProcess::STEP, used) << c.run << "/" << c.off;
    }
}

TEST(SteppedClock, WaitsForInputCountNothing) {
    // Searches with waits of 0.1 s to a minute between them: the stretch across a wait counts
    // the running around it, not the wait.
    SteppedProcess p(40000);
    std::vector<std::size_t> afterWait;
    for (std::uint64_t wait : {100000u, 3000000u, 60000000u, 250000u}) {
        for (int i = 0; i < 40; ++i) p.run(gap(i));
        p.off(wait);
        afterWait.push_back(p.readings.size());
    }
    p.run(gap(0));
    for (std::size_t i : afterWait) {
        const std::uint64_t measured = p.readings[i].reading - p.readings[i - 1].reading;
        EXPECT_LE(measured, p.readings[i].user - p.readings[i - 1].user + SteppedProcess::STEP) << "reading " << i;
    }
    const std::uint64_t measured = p.readings.back().reading - p.readings.front().reading;
    const std::uint64_t used = p.readings.back().user - p.readings.front().user;
    EXPECT_LE(measured, used + 2 * SteppedProcess::STEP);
    EXPECT_GE(measured + 2 * SteppedProcess::STEP, used);
}

}  // namespace
