// Node counts past 2^31: counted in 64 bits and printed whole.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "eval/evaluator.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "movegen/attacks.h"
#include "search/search_support.h"
#include "search/searcher.h"

namespace {

using namespace pel;
using searchtest::captureStdout;

TEST(NodeCount, APassCountsOnPastTwoToThe31) {
    std::unique_ptr<Game> game;
    captureStdout([&] { game = std::make_unique<Game>(); });
    AlphaBetaNegamaxSearcher& searcher = *game->searcher;
    Board b = searchtest::fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    searcher.nodes = 0;
    searcher.alphaBeta(b, 3, -INFINITY_SCORE, INFINITY_SCORE);
    const std::uint64_t fromZero = searcher.nodes;
    ASSERT_GT(fromZero, 4096u);
    // The same search started just below the limit (on the same node phase modulo 4096).
    const std::uint64_t start = (std::uint64_t(1) << 31) - 4096;
    searcher.nodes = start;
    searcher.alphaBeta(b, 3, -INFINITY_SCORE, INFINITY_SCORE);
    EXPECT_EQ(searcher.nodes, start + fromZero);
    EXPECT_GT(searcher.nodes, std::uint64_t(1) << 31);
}

TEST(NodeCount, ThinkingLinesPrintTheWholeCount) {
    std::unique_ptr<Game> game;
    captureStdout([&] { game = std::make_unique<Game>(); });
    CommandInterpreter* interpreter = game->interpreter.get();
    const std::uint64_t n = 5000000000ULL;
    EXPECT_EQ(captureStdout([&] { interpreter->printThinking(9, 12, 30000, n, "e2-e4 "); }),
              "9 12 30000 5000000000 e2-e4 \n");
    captureStdout([&] { interpreter->execute(std::string("uci").data()); });
    EXPECT_EQ(captureStdout([&] { interpreter->printThinking(9, 12, 30000, n, "e2e4 "); }),
              "info depth 9 score cp 12 time 300000 nodes 5000000000 pv e2e4 \n");
}

}  // namespace
