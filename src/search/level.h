// Strength levels: Skill Level 0 to 20 (20: full strength) and UCI_Elo. A level limits the
// nodes of a search and picks its move among the near-best root moves with a seeded random
// spread, so that a weak level overlooks what lies deep and now and then prefers a slightly
// worse move, as a weaker player does, rather than playing at random.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "movegen/movelist.h"

namespace pel {

constexpr int MAX_SKILL = 20;

// What a level does to a search; full strength has neither limit nor spread.
struct LevelLimits {
    std::uint64_t maxNodes = 0;  // 0: none
    int spread = 0;              // centipawns: a move that many worse is chosen e^-1 times as often
    // The root searches its moves to this much below the best one exactly (4 spreads).
    int margin() const { return 4 * spread; }
};

// The limits of a strength from 0 to MAX_SKILL (fractions between levels included); at
// MAX_SKILL and above: none.
LevelLimits levelLimits(double strength);

// UCI_Elo: the Elo that each whole level stands for, measured (README, "Levels"), and the
// strength of an Elo between them, interpolated. UCI_Elo runs from minimumElo() (above the
// weakest levels) to maximumElo() (full strength).
int levelElo(int skill);
double strengthForElo(int elo);
int minimumElo();
int maximumElo();

// The levels' own generator (splitmix64), apart from the one the book and the start-up draw
// from, so that a level changes none of their choices.
class LevelRandom {
public:
    explicit LevelRandom(std::uint64_t seed = 0) : state(seed) {}
    void seed(std::uint64_t value) { state = value; }
    std::uint64_t next();
    // A number in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t state;
};

// Among the legal root moves `moves` with the scores of a completed pass, one of those within
// `limits.margin()` of the best, drawn with weight e^(-(best - score) / spread); the best one
// (the first of equal scores) without a spread. 0 when `moves` is empty.
Move pickNearBest(const ScoredMoveList& moves, const LevelLimits& limits, LevelRandom& random);

}  // namespace pel
