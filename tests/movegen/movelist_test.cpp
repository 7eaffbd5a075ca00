// Move lists, scored root lists and the score sort.
#include <algorithm>
#include <set>

#include "board/unit_support.h"
#include "movegen/generate.h"
#include "movegen/score_sort.h"

using namespace pel;
using namespace unit;

namespace {

// Checks that sortByScore puts the highest score first without parting a move from its score, and
// that move lists keep their content and order as they grow, are copied and are assigned. The sort
// tests fill a ScoredMoveList, here from literal pairs in the order written, sort it in place and
// read it back. The list tests push plain numbers as moves, then let the generators fill lists
// past the inline capacity.
ScoredMoveList scored(std::initializer_list<ScoredMove> entries) {
    ScoredMoveList l;
    for (const ScoredMove& e : entries) l.push_back(e);
    return l;
}

TEST(ScoredSort, HighestScoreFirst) {
    // Squares run from h8 = 0 to a1 = 63, so these are e2e4, g1f3 and d2d4. Pushed with scores 5,
    // 9 and -3, they must come out as B, A, C.
    const Move A = W(W_PAWN, 51, 35), B = W(W_KNIGHT, 57, 42), C = W(W_PAWN, 52, 36);
    ScoredMoveList l = scored({{A, 5}, {B, 9}, {C, -3}});
    sortByScore(l);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].move, B);
    EXPECT_EQ(l[1].move, A);
    EXPECT_EQ(l[2].move, C);
    EXPECT_EQ(l[0].score, 9);
    EXPECT_EQ(l[1].score, 5);
    EXPECT_EQ(l[2].score, -3);
}

TEST(ScoredSort, EmptyAndSingle) {
    ScoredMoveList empty;
    sortByScore(empty);
    EXPECT_TRUE(empty.empty());
    ScoredMoveList one = scored({{W(W_PAWN, 51, 35), -7}});
    sortByScore(one);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].move, W(W_PAWN, 51, 35));
    EXPECT_EQ(one[0].score, -7);
}

// Beyond the inline capacity: scores end non-increasing and every pair stays together.
TEST(ScoredSort, LongListKeepsPairs) {
    Lcg rng(5);
    ScoredMoveList l;
    std::multiset<std::pair<Move, int>> before;
    for (int i = 0; i < 700; ++i) {
        // The moves i * 7 + 1 are all distinct, and the scores spread over -1000000 to 1000000, so
        // both signs are sorted.
        const ScoredMove e{static_cast<Move>(i * 7 + 1), static_cast<int>(rng.next(2000001)) - 1000000};
        l.push_back(e);
        before.insert({e.move, e.score});
    }
    sortByScore(l);
    ASSERT_EQ(l.size(), 700u);
    std::multiset<std::pair<Move, int>> after;
    for (size_t i = 0; i < l.size(); ++i) {
        // Entry 0 has no predecessor, and i - 1 would wrap around in size_t.
        if (i) {
            EXPECT_GE(l[i - 1].score, l[i].score);
        }
        after.insert({l[i].move, l[i].score});
    }
    // Equal multisets mean that no pair was lost, doubled or split; the order among equal scores
    // stays unchecked here.
    EXPECT_EQ(before, after);
}

TEST(MoveListGrowth, AppendOrderCopyAndAssign) {
    MoveList l;
    EXPECT_TRUE(l.empty());
    for (Move i = 0; i < 1000; ++i) l.push_back(i * 3 + 1);
    ASSERT_EQ(l.size(), 1000u);
    for (Move i = 0; i < 1000; ++i) ASSERT_EQ(l[i], i * 3 + 1);
    MoveList copy(l);
    ASSERT_EQ(copy.size(), 1000u);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), l.begin()));
    // The copy is independent of the original.
    copy.push_back(7);
    EXPECT_EQ(l.size(), 1000u);
    MoveList small;
    small.push_back(42);
    small = l;
    ASSERT_EQ(small.size(), 1000u);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), l.begin()));
    const MoveList& alias = small;
    // Self-assignment through a reference: emptying the target before copying would lose all 1000
    // entries.
    small = alias;
    EXPECT_EQ(small.size(), 1000u);
    EXPECT_EQ(small[999], 999u * 3 + 1);
    // A short list assigned over a grown one.
    MoveList shortList;
    shortList.push_back(5);
    small = shortList;
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0], 5u);
    l.clear();
    EXPECT_TRUE(l.empty());
    l.push_back(9);
    EXPECT_EQ(l[0], 9u);
}

// A position with far more pseudo-legal moves than a list holds inline.
TEST(MoveListGrowth, GeneratorsBeyondInlineCapacity) {
    const AttackTables& t = tables();
    Board b = fen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    MoveList caps;
    generateCaptures(t, b, caps);
    MoveList quiet;
    generateQuietMoves(t, b, quiet);
    MoveList all;
    generateMoves(t, b, all);
    ASSERT_GT(all.size(), 128u);
    ASSERT_EQ(all.size(), caps.size() + quiet.size());
    for (size_t i = 0; i < caps.size(); ++i) EXPECT_EQ(all[i], caps[i]) << i;
    // The captures come first in the full list, so quiet[i] sits at caps.size() + i.
    for (size_t i = 0; i < quiet.size(); ++i) EXPECT_EQ(all[caps.size() + i], quiet[i]) << i;
    std::set<Move> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
    // The quiet moves alone exceed the inline size; pieces still come from a1 toward h8.
    EXPECT_GT(quiet.size(), 128u);
    // 64 lies above the highest square, a1 = 63, so the first move passes. Equal squares are
    // allowed because one piece can have many moves.
    int previousFrom = 64;
    for (Move m : quiet) {
        EXPECT_LE(moveFrom(m), previousFrom) << describe(m);
        previousFrom = moveFrom(m);
    }
}

}  // namespace
