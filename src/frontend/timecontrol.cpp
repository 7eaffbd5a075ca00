#include "frontend/timecontrol.h"

#include <cstdio>

namespace pel {

void TimeControl::setLevel(std::int32_t mps, std::int32_t baseSeconds, std::int32_t inc) {
    movesPerControl = mps != 0 ? mps : 39;
    movesLeft = mps != 0 ? mps + 1 : 40;
    timeLeft = baseSeconds;
    increment = inc;
    mode = CLOCK_LEVEL;
}

void TimeControl::setSecondsPerMove(std::int32_t n) {
    secondsPerMove = n;
    mode = CLOCK_FIXED;
}

void TimeControl::update(std::int32_t centiseconds) {
    lastClock = centiseconds;
    movesLeft -= 1;
    if (movesLeft > 9) {
        timeLeft = centiseconds / 40;
    } else {
        timeLeft = centiseconds / 60;
        if (movesLeft <= 0) movesLeft = movesPerControl;
    }
}

std::int32_t TimeControl::secondsForMove() {
    if (mode != CLOCK_LEVEL) return secondsPerMove;
    std::printf("tl %d ml %d ic %d\n", timeLeft, movesLeft, increment);
    std::fflush(stdout);
    // Only a negative moves-per-period reaches a divisor of 0 or below: count it as a
    // sudden-death period instead of dividing by it.
    const std::int32_t divisor = movesLeft > 0 ? movesLeft : 39;
    return timeLeft / divisor + increment;
}

}  // namespace pel
