// The sort of the root list: highest score first. It is the engine's own so that entries of
// equal score come out in the same order on every platform; it takes exactly the steps of
// GCC's std::sort (introsort: median-of-three quicksort down to runs of 16, a heap sort past
// twice the list's binary logarithm in depth, then one insertion sort over the whole list).
#pragma once
#include <cstddef>

#include "movegen/movelist.h"

namespace pel {

void sortByScore(ScoredMoveList& list);
void sortByScore(ScoredMove* first, ScoredMove* last);

// The introsort's fallback on its own, a heap sort (the steps of GCC's std::partial_sort over
// the whole range).
void heapSortByScore(ScoredMove* first, ScoredMove* last);

}  // namespace pel
