#include "movegen/score_sort.h"

#include <utility>

namespace pel {

namespace {

using Index = std::ptrdiff_t;

// The order of the sort: a goes before b.
inline bool before(const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; }

constexpr Index kRun = 16;  // runs this short are left to the final insertion sort

Index floorLog2(Index n) {
    Index k = 0;
    while (n > 1) {
        n >>= 1;
        ++k;
    }
    return k;
}

// Heap of `len` entries at `heap`, greatest-first in the sort's order at its root: fills the
// hole at `hole` with `value`, first sinking the hole to a leaf along the preferred children,
// then raising the value no higher than `hole`.
void adjustHeap(ScoredMove* heap, Index hole, Index len, ScoredMove value) {
    const Index top = hole;
    Index child = hole;
    while (child < (len - 1) / 2) {
        child = 2 * (child + 1);
        if (before(heap[child], heap[child - 1])) --child;
        heap[hole] = heap[child];
        hole = child;
    }
    if ((len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        heap[hole] = heap[child - 1];
        hole = child - 1;
    }
    Index parent = (hole - 1) / 2;
    while (hole > top && before(heap[parent], value)) {
        heap[hole] = heap[parent];
        hole = parent;
        parent = (hole - 1) / 2;
    }
    heap[hole] = value;
}

// Moves the root of the heap [first, last) to `result` and puts the entry that was there into
// the heap.
void popHeap(ScoredMove* first, ScoredMove* last, ScoredMove* result) {
    const ScoredMove value = *result;
    *result = *first;
    adjustHeap(first, 0, last - first, value);
}

void makeHeap(ScoredMove* first, ScoredMove* last) {
    const Index len = last - first;
    if (len < 2) return;
    for (Index parent = (len - 2) / 2;; --parent) {
        adjustHeap(first, parent, len, first[parent]);
        if (parent == 0) return;
    }
}

// Median of a, b and c in the sort's order, swapped into `result`.
void moveMedianToFirst(ScoredMove* result, ScoredMove* a, ScoredMove* b, ScoredMove* c) {
    ScoredMove* median;
    if (before(*a, *b)) {
        if (before(*b, *c)) median = b;
        else if (before(*a, *c)) median = c;
        else median = a;
    } else if (before(*a, *c)) {
        median = a;
    } else if (before(*b, *c)) {
        median = c;
    } else {
        median = b;
    }
    std::swap(*result, *median);
}

// Hoare partition of [first, last) around *pivot, which lies outside the range; the median
// of three guarantees that neither scan runs off its end.
ScoredMove* unguardedPartition(ScoredMove* first, ScoredMove* last, const ScoredMove* pivot) {
    for (;;) {
        while (before(*first, *pivot)) ++first;
        --last;
        while (before(*pivot, *last)) --last;
        if (!(first < last)) return first;
        std::swap(*first, *last);
        ++first;
    }
}

void introsortLoop(ScoredMove* first, ScoredMove* last, Index depthLimit) {
    while (last - first > kRun) {
        if (depthLimit == 0) {
            heapSortByScore(first, last);
            return;
        }
        --depthLimit;
        moveMedianToFirst(first, first + 1, first + (last - first) / 2, last - 1);
        ScoredMove* cut = unguardedPartition(first + 1, last, first);
        introsortLoop(cut, last, depthLimit);
        last = cut;
    }
}

// Shifts *last down over the entries that it goes before; one of them must stop it.
void unguardedLinearInsert(ScoredMove* last) {
    const ScoredMove value = *last;
    ScoredMove* next = last - 1;
    while (before(value, *next)) {
        *last = *next;
        last = next;
        --next;
    }
    *last = value;
}

void insertionSort(ScoredMove* first, ScoredMove* last) {
    if (first == last) return;
    for (ScoredMove* i = first + 1; i != last; ++i) {
        if (before(*i, *first)) {
            const ScoredMove value = *i;
            for (ScoredMove* p = i; p != first; --p) *p = *(p - 1);
            *first = value;
        } else {
            unguardedLinearInsert(i);
        }
    }
}

// After the introsort every entry lies within its run of 16, so past the first run an entry
// always finds a stop before the start of the list.
void finalInsertionSort(ScoredMove* first, ScoredMove* last) {
    if (last - first > kRun) {
        insertionSort(first, first + kRun);
        for (ScoredMove* i = first + kRun; i != last; ++i) unguardedLinearInsert(i);
    } else {
        insertionSort(first, last);
    }
}

}  // namespace

void heapSortByScore(ScoredMove* first, ScoredMove* last) {
    makeHeap(first, last);
    while (last - first > 1) {
        --last;
        popHeap(first, last, last);
    }
}

void sortByScore(ScoredMove* first, ScoredMove* last) {
    if (first == last) return;
    introsortLoop(first, last, floorLog2(last - first) * 2);
    finalInsertionSort(first, last);
}

void sortByScore(ScoredMoveList& list) { sortByScore(list.begin(), list.end()); }

}  // namespace pel
