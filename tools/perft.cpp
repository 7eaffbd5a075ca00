// Leaf counts with the engine's own generators and legality test:
//   pellandor-perft "<FEN>" <depth> [divide]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/parser.h"

using namespace pel;

// Walks the tree depth-first on one shared board, so every doMove is paired with an undoMove
// before the next sibling is tried.
static unsigned long long perft(const AttackTables& t, Board& b, int depth) {
    if (depth == 0) return 1;
    MoveList list;
    generateMoves(t, b, list);
    unsigned long long n = 0;
    for (Move m : list) {
        b.doMove(m);
        // The legality test needs the move already on the board. A rejected move adds nothing but
        // still has to be undone, so undoMove sits outside this condition.
        if (legalAfterMove(t, b)) n += perft(t, b, depth - 1);
        b.undoMove(m);
    }
    return n;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s \"<FEN>\" <depth> [divide]\n", argv[0]);
        return 2;
    }
    const int depth = std::atoi(argv[2]);
    const bool divide = argc > 3 && std::strcmp(argv[3], "divide") == 0;
    const AttackTables& tables = AttackTables::instance();
    Board board;
    board.setPositionWithString(argv[1]);
    const auto t0 = std::chrono::steady_clock::now();
    unsigned long long total = 0;
    // Divide plays the first ply here and passes depth - 1 down, so depth 0 takes the plain branch
    // and counts 1. At depth 3, each printed line is a depth 2 count, and their sum is the total.
    if (divide && depth > 0) {
        MoveList list;
        generateMoves(tables, board, list);
        for (Move m : list) {
            board.doMove(m);
            if (legalAfterMove(tables, board)) {
                const unsigned long long n = perft(tables, board, depth - 1);
                std::printf("%s %llu\n", formatPureCoordinates(m).c_str(), n);
                total += n;
            }
            board.undoMove(m);
        }
    } else {
        total = perft(tables, board, depth);
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("nodes %llu\n", total);
    // Avoids dividing by zero when the clock shows no elapsed time.
    std::printf("time %.3f s, %.0f leaves/s\n", secs, secs > 0 ? static_cast<double>(total) / secs : 0.0);
    return 0;
}
