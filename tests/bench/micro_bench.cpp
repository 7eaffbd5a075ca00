// Micro figures for the hot path: make/unmake, the generators, evaluation, attack sets, perft.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/board.h"
#include "eval/evaluator.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

using namespace pel;

namespace {

// Each benchmark sets up its boards before the timed loop, so parsing the positions stays out of
// the figures. One iteration then covers all four positions, so a reported time is for the whole
// set, not for one move or board. Perft differs: it walks a single position and also reports a
// rate.
const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "1k1r4/1pp4p/2n5/P6R/2R1p1r1/2P2p2/1PP2B1P/4K3 b - -",
    "r4rk1/5p2/1n4pQ/2p5/p5P1/P4N2/1qb1BP1P/R3R1K1 w - -",
};

const AttackTables& tables() { return AttackTables::instance(); }

std::vector<Board> boards() {
    std::vector<Board> v;
    for (const char* fen : kPositions) {
        Board b;
        b.setPositionWithString(fen);
        v.push_back(b);
    }
    return v;
}

void BM_MakeUnmake(benchmark::State& state) {
    std::vector<Board> bs = boards();
    std::vector<MoveList> lists(bs.size());
    // The lists can be built once and replayed because each undoMove restores the board before the
    // next move is made.
    for (std::size_t i = 0; i < bs.size(); ++i) generateMoves(tables(), bs[i], lists[i]);
    for (auto _ : state) {
        for (std::size_t i = 0; i < bs.size(); ++i)
            for (Move m : lists[i]) {
                bs[i].doMove(m);
                bs[i].undoMove(m);
            }
        benchmark::DoNotOptimize(bs.data());
    }
}
BENCHMARK(BM_MakeUnmake);

void BM_GenerateCaptures(benchmark::State& state) {
    std::vector<Board> bs = boards();
    for (auto _ : state)
        for (const Board& b : bs) {
            MoveList list;
            generateCaptures(tables(), b, list);
            benchmark::DoNotOptimize(list.size());
        }
}
BENCHMARK(BM_GenerateCaptures);

void BM_GenerateMoves(benchmark::State& state) {
    std::vector<Board> bs = boards();
    for (auto _ : state)
        for (const Board& b : bs) {
            MoveList list;
            generateMoves(tables(), b, list);
            benchmark::DoNotOptimize(list.size());
        }
}
BENCHMARK(BM_GenerateMoves);

void BM_Evaluate(benchmark::State& state) {
    std::vector<Board> bs = boards();
    ZivEvaluator eval;
    // Called through the base class, whereas the searcher casts to ZivEvaluator so that the call
    // can be inlined.
    Evaluator& e = eval;
    for (auto _ : state)
        for (const Board& b : bs) benchmark::DoNotOptimize(e.evaluate(b));
}
BENCHMARK(BM_Evaluate);

void BM_AttackedSquares(benchmark::State& state) {
    std::vector<Board> bs = boards();
    for (auto _ : state)
        for (const Board& b : bs) {
            benchmark::DoNotOptimize(attackedSquares(tables(), b, WHITE));
            benchmark::DoNotOptimize(attackedSquares(tables(), b, BLACK));
        }
}
BENCHMARK(BM_AttackedSquares);

// Counts the move paths of exactly `depth` plies: 20 at depth 1 from the starting position, 400 at
// depth 2. A mate or stalemate reached earlier adds 0.
unsigned long long perft(Board& b, int depth) {
    if (depth == 0) return 1;
    MoveList list;
    generateMoves(tables(), b, list);
    unsigned long long n = 0;
    for (Move m : list) {
        b.doMove(m);
        // The generator may leave the mover's king in check, so legality is tested once the move
        // is made; undoMove must run either way.
        if (legalAfterMove(tables(), b)) n += perft(b, depth - 1);
        b.undoMove(m);
    }
    return n;
}

void BM_Perft(benchmark::State& state) {
    Board b;
    b.setPositionWithString(kPositions[1]);
    unsigned long long leaves = 0;
    for (auto _ : state) leaves += perft(b, 3);
    // `leaves` sums over all iterations, 97862 for each at depth 3, and kIsRate divides the total
    // by the measured time.
    state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Perft);

}  // namespace

BENCHMARK_MAIN();
