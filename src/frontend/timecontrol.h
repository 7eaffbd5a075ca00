// Seconds for the engine's next move from the xboard clock commands.
#pragma once
#include <cstdint>

namespace pel {

constexpr std::uint8_t CLOCK_LEVEL = 1;
constexpr std::uint8_t CLOCK_FIXED = 2;

struct TimeControl {
    std::int32_t movesPerControl = 0;
    std::int32_t increment = 0;
    std::int32_t movesLeft = 0;
    std::int32_t timeLeft = 0;
    std::int32_t secondsPerMove = 10;
    std::uint8_t mode = CLOCK_FIXED;
    // For the opt-in cap on the allowance: the last clock reading in centiseconds (-1: none
    // yet), and whether the level gives new time after its moves (0 moves: it never does).
    std::int32_t lastClock = -1;
    bool periodic = false;
    float exactIncrement = 0;  // -gui: the level's increment with its fraction of a second

    void setLevel(std::int32_t mps, std::int32_t baseSeconds, std::int32_t inc);
    void setSecondsPerMove(std::int32_t n);
    void update(std::int32_t centiseconds);
    std::int32_t secondsForMove() const;
};

}  // namespace pel
