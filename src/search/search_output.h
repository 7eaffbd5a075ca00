// Where a search writes what it finds: implemented by the front end, which knows the protocol.
#pragma once
#include <cstdint>

namespace pel {

class SearchOutput {
public:
    // A new best line at the root: depth, score for the side to move, time, nodes of the pass and
    // the principal variation as text.
    virtual void printThinking(int depth, int score, int centiseconds, std::uint64_t nodes, const char* text) = 0;
    // A completed pass: its processor time and speed (nodes a second, 2147483647 when unbounded).
    virtual void printSearchSummary(double seconds, int speed) = 0;

protected:
    ~SearchOutput() = default;
};

}  // namespace pel
