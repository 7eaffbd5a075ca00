// Move lists: generator output and the scored root list.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/move.h"

namespace pel {

// A growable array with its first N entries inside the object, so that a search node's list
// lives in the node's own stack frame; only an unusually long list touches the heap.
template <class T, std::size_t N>
class InlineList {
public:
    InlineList() = default;
    InlineList(const InlineList& o) { append(o.data(), o.size()); }
    InlineList& operator=(const InlineList& o) {
        if (this != &o) {
            size_ = 0;
            append(o.data(), o.size());
        }
        return *this;
    }
    ~InlineList() {
        if (heap_) std::free(heap_);
    }

    void push_back(const T& v) {
        if (size_ == capacity_) grow();
        data()[size_++] = v;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    T* data() { return heap_ ? heap_ : inline_; }
    const T* data() const { return heap_ ? heap_ : inline_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }

private:
    void append(const T* src, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) push_back(src[i]);
    }
    void grow() {
        const std::size_t cap = capacity_ * 2;
        T* p = static_cast<T*>(std::malloc(cap * sizeof(T)));
        if (!p) std::abort();
        std::memcpy(p, data(), size_ * sizeof(T));
        if (heap_) std::free(heap_);
        heap_ = p;
        capacity_ = cap;
    }

    std::size_t size_ = 0;
    std::size_t capacity_ = N;
    T* heap_ = nullptr;
    T inline_[N];
};

using MoveList = InlineList<Move, 128>;

struct ScoredMove {
    Move move;
    std::int32_t score;
};

using ScoredMoveList = InlineList<ScoredMove, 256>;

// Highest score first; the standard library's unstable sort, ties in no particular order.
inline void sortByScore(ScoredMoveList& list) {
    std::sort(list.begin(), list.end(), [](const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; });
}

}  // namespace pel
