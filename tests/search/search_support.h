// Helpers shared by the search and front-end tests: positions, board state, captured output.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/move.h"
#include "board/unit_support.h"

namespace searchtest {

using unit::captureStdout;

inline pel::Board fen(const char* text) {
    pel::Board b;
    b.setPositionWithString(text);
    return b;
}

// "e2e4"-style description of a move word for failure messages.
inline std::string describe(pel::Move m) {
    using unit::name;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s (%08x)", name(pel::moveFrom(m)).c_str(), name(pel::moveTo(m)).c_str(),
                  static_cast<unsigned>(m));
    return buf;
}

// Everything a search must hand back unchanged: the board tests' snapshot.
using BoardState = unit::Snapshot;
using unit::sameState;

using unit::samplePositions;

}  // namespace searchtest
