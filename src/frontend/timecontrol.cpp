#include "frontend/timecontrol.h"

#include <cstdint>

namespace pel {

namespace {

// Sums of clock figures near the limits of their 32 bits saturate instead of overflowing.
std::int32_t saturate(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

}  // namespace

void TimeControl::setLevel(std::int32_t mps, std::int32_t baseSeconds, std::int32_t inc) {
    movesPerControl = mps != 0 ? mps : 39;
    movesLeft = mps != 0 ? saturate(static_cast<std::int64_t>(mps) + 1) : 40;
    timeLeft = baseSeconds;
    increment = inc;
    mode = CLOCK_LEVEL;
    periodic = mps != 0;
}

void TimeControl::setSecondsPerMove(std::int32_t n) {
    secondsPerMove = n;
    mode = CLOCK_FIXED;
}

void TimeControl::update(std::int32_t centiseconds) {
    lastClock = centiseconds;
    movesLeft = saturate(static_cast<std::int64_t>(movesLeft) - 1);
    if (movesLeft > 9) {
        timeLeft = centiseconds / 40;
    } else {
        timeLeft = centiseconds / 60;
        if (movesLeft <= 0) movesLeft = movesPerControl;
    }
}

std::int32_t TimeControl::secondsForMove() const {
    if (mode != CLOCK_LEVEL) return secondsPerMove;
    // Only a negative moves-per-period reaches a divisor of 0 or below: count it as a
    // sudden-death period instead of dividing by it.
    const std::int32_t divisor = movesLeft > 0 ? movesLeft : 39;
    return saturate(static_cast<std::int64_t>(timeLeft / divisor) + increment);
}

}  // namespace pel
