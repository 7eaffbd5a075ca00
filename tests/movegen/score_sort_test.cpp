// The root sort against GCC's std::sort, entry for entry: equal scores must come out in the
// same order as libstdc++ puts them, whatever standard library the engine is built with.
#include <algorithm>
#include <functional>
#include <vector>

#include "board/unit_support.h"
#include "movegen/score_sort.h"

using namespace pel;
using namespace unit;

#if defined(__GLIBCXX__)

namespace {

bool higher(const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; }

// Move words number the entries, so that any difference in the order of ties shows.
std::vector<ScoredMove> numbered(const std::vector<int>& scores) {
    std::vector<ScoredMove> v;
    for (std::size_t i = 0; i < scores.size(); ++i) v.push_back({static_cast<Move>(i + 1), scores[i]});
    return v;
}

::testing::AssertionResult sameOrder(const std::vector<ScoredMove>& want, const std::vector<ScoredMove>& got) {
    for (std::size_t i = 0; i < want.size(); ++i)
        if (want[i].move != got[i].move || want[i].score != got[i].score)
            return ::testing::AssertionFailure()
                   << "entry " << i << " of " << want.size() << ": library has (" << want[i].move << ", "
                   << want[i].score << "), ours (" << got[i].move << ", " << got[i].score << ")";
    return ::testing::AssertionSuccess();
}

using Sorter = std::function<void(std::vector<ScoredMove>&)>;

void expectLikeLibrary(const std::vector<int>& scores, const Sorter& library, const Sorter& ours) {
    std::vector<ScoredMove> want = numbered(scores), got = numbered(scores);
    library(want);
    ours(got);
    ASSERT_TRUE(sameOrder(want, got)) << "list of " << scores.size();
}

// Lists of every length a root list can have and beyond, full of ties (few distinct scores),
// plus the patterns that trouble quicksorts: sorted either way, organ pipes, saw teeth, one
// value, a single outlier.
std::vector<std::vector<int>> tieHeavyLists() {
    std::vector<std::vector<int>> lists;
    Lcg rng(2026);
    for (int n = 0; n <= 300; ++n)
        for (unsigned distinct : {1u, 2u, 3u, 5u, 20u, 1000u}) {
            std::vector<int> v;
            for (int i = 0; i < n; ++i) v.push_back(static_cast<int>(rng.next(distinct)) - 1);
            lists.push_back(v);
        }
    for (int n : {17, 31, 32, 33, 64, 100, 218, 256, 700}) {
        std::vector<int> up, down, pipe, saw, outlier;
        for (int i = 0; i < n; ++i) {
            up.push_back(i / 3);
            down.push_back((n - i) / 3);
            pipe.push_back(std::min(i, n - i));
            saw.push_back(i % 7);
            outlier.push_back(i == n / 2 ? 1000000 : 0);
        }
        for (const auto& v : {up, down, pipe, saw, outlier}) lists.push_back(v);
    }
    return lists;
}

TEST(ScoreSortLikeLibstdcxx, SortTakesTheStepsOfStdSort) {
    const Sorter library = [](std::vector<ScoredMove>& v) { std::sort(v.begin(), v.end(), higher); };
    const Sorter ours = [](std::vector<ScoredMove>& v) { sortByScore(v.data(), v.data() + v.size()); };
    for (const std::vector<int>& scores : tieHeavyLists()) expectLikeLibrary(scores, library, ours);
}

TEST(ScoreSortLikeLibstdcxx, HeapSortTakesTheStepsOfPartialSort) {
    const Sorter library = [](std::vector<ScoredMove>& v) { std::partial_sort(v.begin(), v.end(), v.end(), higher); };
    const Sorter ours = [](std::vector<ScoredMove>& v) { heapSortByScore(v.data(), v.data() + v.size()); };
    for (const std::vector<int>& scores : tieHeavyLists()) expectLikeLibrary(scores, library, ours);
}

// The root list itself: the same entries sorted through the list and through the library.
TEST(ScoreSortLikeLibstdcxx, RootListSortsLikeLibrary) {
    Lcg rng(7);
    ScoredMoveList list;
    std::vector<int> scores;
    for (int i = 0; i < 45; ++i) scores.push_back(static_cast<int>(rng.next(4)) * 10);
    std::vector<ScoredMove> want = numbered(scores);
    for (const ScoredMove& e : want) list.push_back(e);
    std::sort(want.begin(), want.end(), higher);
    sortByScore(list);
    EXPECT_TRUE(sameOrder(want, std::vector<ScoredMove>(list.begin(), list.end())));
}

}  // namespace

#endif
