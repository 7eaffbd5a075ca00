#include "search/level.h"

#include <algorithm>
#include <cmath>

namespace pel {

namespace {

// The node limit doubles every 1.25 levels from 40 at level 0 (a pass of depth 1 or 2) to
// about 1.5 million at level 19; the spread falls from 250 centipawns to none.
constexpr double kNodesAtZero = 40;
constexpr double kNodeGrowth = 1.74;
constexpr double kSpreadAtZero = 250;

// The Elo of each whole level on the scale of Stockfish's UCI_Elo, as tools/levels works it out
// (README, "Levels"): levels 13 to 19 from matches against Stockfish at UCI_Elo 1350 and the
// steps between them; the others from the steps between neighbouring levels, scaled by the 0.64
// with which the two kinds of match agree from level 13 up.
constexpr int kElo[MAX_SKILL + 1] = {-22, 22,  101, 159,  241,  343,  404,  488,  543,  632, 694,
                                     780, 875, 974, 1115, 1186, 1263, 1380, 1468, 1566, 1703};
// UCI_Elo starts at 100 (between levels 1 and 2): the weakest levels lie below a scale that
// GUIs count from there.
constexpr int kLowestElo = 100;

}  // namespace

LevelLimits levelLimits(double strength) {
    LevelLimits l;
    if (!(strength < MAX_SKILL)) return l;
    strength = std::max(0.0, strength);
    l.maxNodes = static_cast<std::uint64_t>(kNodesAtZero * std::pow(kNodeGrowth, strength));
    const double weakness = 1 - strength / MAX_SKILL;
    l.spread = static_cast<int>(kSpreadAtZero * weakness * weakness);
    return l;
}

int levelElo(int skill) { return kElo[std::min(MAX_SKILL, std::max(0, skill))]; }
int minimumElo() { return kLowestElo; }
int maximumElo() { return kElo[MAX_SKILL]; }

double strengthForElo(int elo) {
    if (elo <= kElo[0]) return 0;
    for (int i = 1; i <= MAX_SKILL; ++i)
        if (elo <= kElo[i]) return i - 1 + static_cast<double>(elo - kElo[i - 1]) / (kElo[i] - kElo[i - 1]);
    return MAX_SKILL;
}

std::uint64_t LevelRandom::next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Move pickNearBest(const ScoredMoveList& moves, const LevelLimits& limits, LevelRandom& random) {
    if (moves.empty()) return 0;
    const ScoredMove* best = &moves[0];
    for (const ScoredMove& e : moves)
        if (e.score > best->score) best = &e;
    if (limits.spread <= 0) return best->move;
    double total = 0;
    for (const ScoredMove& e : moves)
        if (best->score - e.score <= limits.margin())
            total += std::exp(-(best->score - e.score) / double(limits.spread));
    double r = random.unit() * total;
    for (const ScoredMove& e : moves) {
        if (best->score - e.score > limits.margin()) continue;
        r -= std::exp(-(best->score - e.score) / double(limits.spread));
        if (r < 0) return e.move;
    }
    return best->move;
}

}  // namespace pel
