// Helpers shared by the search and front-end tests: captured output, positions, board state.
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

// Runs f and returns what it wrote to standard output.
template <class F>
std::string captureStdout(F&& f) {
    ::testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

inline pel::Board fen(const char* text) {
    pel::Board b;
    b.setPositionWithString(text);
    return b;
}

// "e2e4"-style description of a move word for failure messages.
inline std::string describe(pel::Move m) {
    auto name = [](int s) {
        std::string n;
        n += static_cast<char>('a' + 7 - (s & 7));
        n += static_cast<char>('0' + 8 - (s >> 3));
        return n;
    };
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s (%08x)", name(pel::moveFrom(m)).c_str(), name(pel::moveTo(m)).c_str(),
                  static_cast<unsigned>(m));
    return buf;
}

// Everything a search must hand back unchanged: the board tests' snapshot.
using BoardState = unit::Snapshot;
using unit::sameState;

// Varied positions: the opening, castling on both wings, en passant set-ups, promotions, endgames.
inline const std::vector<const char*>& samplePositions() {
    static const std::vector<const char*> v = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "rnb1k3/1P6/8/8/8/8/8/4K3 w q - 0 1",
        "r3k2r/8/8/8/8/8/1p6/R3K2R b KQkq - 0 1",
        "4k3/1P4p1/8/3pP3/8/8/1p4P1/4K3 w - - 0 1",
    };
    return v;
}

}  // namespace searchtest
