// Node counts past 2^31: counted in 64 bits (the interpreter's tests print them whole).
#include <cstdint>

#include <gtest/gtest.h>

#include "search/search_support.h"
#include "search/searcher.h"
#include "search/searcher_fixture.h"

namespace {

using namespace pel;

class NodeCount : public searchtest::SearcherTest {};

TEST_F(NodeCount, APassCountsOnPastTwoToThe31) {
    Board b = searchtest::fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    searcher->nodes = 0;
    searcher->alphaBeta(b, 3, -INFINITY_SCORE, INFINITY_SCORE);
    const std::uint64_t fromZero = searcher->nodes;
    ASSERT_GT(fromZero, 4096u);
    // The same search started just below the limit (on the same node phase modulo 4096).
    const std::uint64_t start = (std::uint64_t(1) << 31) - 4096;
    searcher->nodes = start;
    searcher->alphaBeta(b, 3, -INFINITY_SCORE, INFINITY_SCORE);
    EXPECT_EQ(searcher->nodes, start + fromZero);
    EXPECT_GT(searcher->nodes, std::uint64_t(1) << 31);
}

}  // namespace
