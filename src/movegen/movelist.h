// Move lists: generator output and the scored root list.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/checks.h"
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
        if (ptr_ != inline_) std::free(ptr_);
    }

    void push_back(const T& v) {
        if (size_ == capacity_) grow();
        ptr_[size_++] = v;
    }
    // Makes room for `extra` more entries, so that a generator can append a piece's moves
    // with pushUnchecked and test the capacity once per piece instead of once per move.
    void reserveExtra(std::size_t extra) {
        while (size_ + extra > capacity_) grow();
    }
    void pushUnchecked(const T& v) {
        PEL_EXPECT(size_ < capacity_);
        ptr_[size_++] = v;
    }
    // Takes in `n` entries written past the end, into room made by reserveExtra.
    void grewBy(std::size_t n) {
        PEL_EXPECT(size_ + n <= capacity_);
        size_ += n;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    T* data() { return ptr_; }
    const T* data() const { return ptr_; }
    T& operator[](std::size_t i) {
        PEL_EXPECT(i < size_);
        return ptr_[i];
    }
    const T& operator[](std::size_t i) const {
        PEL_EXPECT(i < size_);
        return ptr_[i];
    }
    T* begin() { return ptr_; }
    T* end() { return ptr_ + size_; }
    const T* begin() const { return ptr_; }
    const T* end() const { return ptr_ + size_; }

private:
    void append(const T* src, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) push_back(src[i]);
    }
    void grow() {
        const std::size_t cap = capacity_ * 2;
        T* p = static_cast<T*>(std::malloc(cap * sizeof(T)));
        if (!p) std::abort();
        std::memcpy(p, ptr_, size_ * sizeof(T));
        if (ptr_ != inline_) std::free(ptr_);
        ptr_ = p;
        capacity_ = cap;
    }

    std::size_t size_ = 0;
    std::size_t capacity_ = N;
    T* ptr_ = inline_;
    T inline_[N];
};

using MoveList = InlineList<Move, 128>;

struct ScoredMove {
    Move move;
    std::int32_t score;
};

using ScoredMoveList = InlineList<ScoredMove, 256>;

}  // namespace pel
