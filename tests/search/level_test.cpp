// Strength levels: their limits, the Elo scale, the near-best draw and its own generator.
#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "board/random.h"
#include "movegen/attacks.h"
#include "search/level.h"
#include "search/search_support.h"
#include "search/searcher.h"
#include "search/searcher_fixture.h"

namespace {

using namespace pel;
using searchtest::fen;

TEST(Levels, EachLevelSearchesMoreAndSpreadsLessThanTheOneBelow) {
    for (int skill = 1; skill < MAX_SKILL; ++skill) {
        const LevelLimits below = levelLimits(skill - 1), l = levelLimits(skill);
        EXPECT_GT(l.maxNodes, below.maxNodes) << skill;
        EXPECT_LE(l.spread, below.spread) << skill;
        EXPECT_GT(levelElo(skill), levelElo(skill - 1)) << skill;
    }
    const LevelLimits full = levelLimits(MAX_SKILL);
    EXPECT_EQ(0u, full.maxNodes);
    EXPECT_EQ(0, full.spread);
    EXPECT_GT(levelLimits(0).spread, 0);
    EXPECT_GT(levelLimits(0).maxNodes, 0u);
}

TEST(Levels, AnEloStandsForTheStrengthBetweenTheLevelsAroundIt) {
    for (int skill = 0; skill <= MAX_SKILL; ++skill) EXPECT_DOUBLE_EQ(skill, strengthForElo(levelElo(skill)));
    const double between = strengthForElo((levelElo(7) + levelElo(8)) / 2);
    EXPECT_GT(between, 7);
    EXPECT_LT(between, 8);
    EXPECT_EQ(0, strengthForElo(levelElo(0) - 500));
    EXPECT_EQ(MAX_SKILL, strengthForElo(maximumElo() + 500));
    EXPECT_EQ(levelElo(MAX_SKILL), maximumElo());
    // The lowest UCI_Elo lies above the weakest levels, within the scale.
    EXPECT_GT(strengthForElo(minimumElo()), 0);
    EXPECT_LT(strengthForElo(minimumElo()), MAX_SKILL);
}

TEST(Levels, TheNearBestDrawFollowsTheScores) {
    // Scores 0, -100 and -1000 with a spread of 100: drawn about 1 : 1/e : never (the last is
    // beyond four spreads).
    ScoredMoveList moves;
    for (const ScoredMove e : {ScoredMove{1, 0}, ScoredMove{2, -100}, ScoredMove{3, -1000}}) moves.push_back(e);
    LevelLimits limits;
    limits.spread = 100;
    LevelRandom random(42);
    std::map<Move, int> drawn;
    const int n = 20000;
    for (int i = 0; i < n; ++i) ++drawn[pickNearBest(moves, limits, random)];
    EXPECT_EQ(0, drawn[3]);
    EXPECT_NEAR(static_cast<double>(drawn[2]) / drawn[1], std::exp(-1.0), 0.03);
    // No spread: always the best, the first of equal scores.
    limits.spread = 0;
    moves.push_back(ScoredMove{4, 0});
    for (int i = 0; i < 100; ++i) EXPECT_EQ(1u, pickNearBest(moves, limits, random));
    EXPECT_EQ(0u, pickNearBest(ScoredMoveList(), limits, random));
}

TEST(Levels, TheGeneratorRepeatsItsSeed) {
    LevelRandom a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const std::uint64_t x = a.next();
        EXPECT_EQ(x, b.next());
        differs |= x != c.next();
        const double u = a.unit();
        b.unit();
        c.unit();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
    EXPECT_TRUE(differs);
}

class LevelSearchTest : public searchtest::SearcherTest {};

TEST_F(LevelSearchTest, ALevelStaysWithinItsNodesVariesItsMovesAndLeavesTheSharedGeneratorAlone) {
    const char* position = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    searcher->post = false;
    Board b = fen(position);
    seedRandom(1);
    const int first = nextRandom();
    seedRandom(1);
    LevelRandom random(3);
    std::map<Move, int> chosen;
    for (int i = 0; i < 60; ++i) {
        SearchLimits limits;
        limits.seconds = std::numeric_limits<float>::infinity();
        limits.level = levelLimits(0);
        limits.random = &random;
        const Move m = searcher->chooseMove(b, limits);
        ASSERT_TRUE(isLegalMove(AttackTables::instance(), b, m));
        // Passes stop at the node limit once they have run past it by at most the nodes of
        // the pass that crossed it; a depth 1 pass always completes.
        EXPECT_LE(searcher->nodes, limits.level.maxNodes + 4096 + 100);
        ++chosen[m];
    }
    EXPECT_EQ(first, nextRandom()) << "a level drew from the book's generator";
    EXPECT_GT(chosen.size(), 1u) << "level 0 always played the same move";
}

}  // namespace
