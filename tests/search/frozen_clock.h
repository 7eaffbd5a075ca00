// The processor clock under a test's control, in the place of the process's (replaceProcessClock).
#pragma once
#include <ctime>

#include "search/processclock.h"

namespace searchtest {

// While one exists, every processClock() reads `value` and then moves it on by `step` ticks
// (microseconds); the process's clock comes back when it goes.
class FrozenClock {
public:
    explicit FrozenClock(std::clock_t start = 5000000, std::clock_t stepPerReading = 0) {
        value = start;
        step = stepPerReading;
        pel::replaceProcessClock(&read);
    }
    ~FrozenClock() { pel::replaceProcessClock(nullptr); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;

    static inline std::clock_t value = 0;
    static inline std::clock_t step = 0;  // added after every reading

private:
    static std::clock_t read() {
        const std::clock_t v = value;
        value += step;
        return v;
    }
};

}  // namespace searchtest
