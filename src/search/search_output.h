// Where a search writes what it finds: implemented by the front end, which knows the protocol.
#pragma once
#include <cstdint>

namespace pel {

// -gui: a report of the running search, counted from its start.
struct SearchReport {
    int depth = 0;
    int selDepth = 0;                // the deepest ply reached below the root in the running pass
    int score = 0;                   // centipawns for the side to move
    int mate = 0;                    // N > 0: it mates in N moves; N < 0: it is mated in -N; 0: no mate seen
    std::uint64_t milliseconds = 0;  // processor time since the search began
    std::uint64_t nodes = 0;         // since the search began
    const char* pv = nullptr;        // a new best line, legal move by move; nullptr: a status report
};

class SearchOutput {
public:
    // A new best line at the root: depth, score for the side to move, time, nodes of the pass and
    // the principal variation as text.
    virtual void printThinking(int depth, int score, int centiseconds, std::uint64_t nodes, const char* text) = 0;
    // A completed pass: its node count ("Analysed:"), then its summary.
    virtual void printAnalysed(std::uint64_t nodes) = 0;
    // A completed pass: its processor time and speed (nodes a second, 2147483647 when unbounded).
    virtual void printSearchSummary(double seconds, int speed) = 0;
    // No move to play: chooseMove's verdict and chooseMoveFixedDepth's.
    virtual void printMated() = 0;
    virtual void printResign() = 0;
    // -gui: a new best line (report.pv set) or, at least once a second, where the search stands.
    virtual void printReport(const SearchReport& report) = 0;
    // -gui: the root move now searched, its number in the root list (from 1) and the pass's depth.
    virtual void printCurrentMove(int depth, const char* move, int number) = 0;

protected:
    ~SearchOutput() = default;
};

}  // namespace pel
