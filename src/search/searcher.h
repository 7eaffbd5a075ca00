// Alpha-beta negamax search, root passes and the search output.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>

#include "board/bittables.h"
#include "board/board.h"
#include "board/checks.h"
#include "eval/evaluator.h"
#include "movegen/movelist.h"
#include "notation/parser.h"
#include "search/processclock.h"
#include "search/search_monitor.h"
#include "search/search_output.h"

namespace pel {

// What bounds one chooseMove besides its seconds. Only a search with a monitor stops early on
// them; without one only the seconds count.
struct SearchLimits {
    float seconds = 10;
    int maxDepth = 0;            // deepest pass; 0: none of its own
    std::uint64_t maxNodes = 0;  // nodes of all passes together; 0: no limit
    bool verdict = true;         // print "**pellandor mated**" when there is no legal move
};

constexpr std::int32_t INFINITY_SCORE = 1000000;
constexpr std::int32_t KING_LOSS_SCORE = 200000;
constexpr int QUIESCENCE_LIMIT = -5;
constexpr int PV_SIZE = 512;
constexpr int FIXED_DEPTH = 5;

class Searcher {
public:
    // Points at its evaluator and tables, which outlive it.
    Searcher(SearchOutput* interpreter, Evaluator& evaluator, const AttackTables& attackTables);
    virtual ~Searcher() = default;
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    virtual void search(Board& board, ScoredMoveList& list, int depth) = 0;

    // Iterative deepening under a processor-time budget; 0 after "**pellandor mated**".
    Move chooseMove(Board& board, float seconds);
    // The same under further limits. With a monitor, every pass from depth 2 on may be ended
    // early (stop, node limit); the move is then the running pass's best root move when it has
    // one, else the last completed pass's.
    Move chooseMove(Board& board, const SearchLimits& limits);
    // One pass of depth 5; 0 after "resign".
    Move chooseMoveFixedDepth(Board& board);

    // Opt-in hard limit: abandon a pass beyond depth 3 once `seconds` have passed from now on
    // the wall clock, the one a GUI's chess clock follows (the processor time of one thread
    // never runs ahead of it, so that is bounded too).
    void setHardDeadline(bool enabled, double seconds) {
        hardLimit = enabled;
        if (enabled) hardStart = std::chrono::steady_clock::now();
        hardBudget = std::chrono::duration<double>(seconds);
    }

    std::uint64_t nodes = 0;           // of the running pass
    SearchMonitor* monitor = nullptr;  // not owned; none: the search reads no input
    SearchOutput* interpreter;         // not owned
    Evaluator* evaluator;              // not owned
    const AttackTables* attackTables;  // the shared set

protected:
    bool hardLimit = false;
    bool timeCheck = false;  // the clock and the monitor are read in the running pass
    bool aborted = false;
    std::chrono::steady_clock::time_point hardStart{};
    std::chrono::duration<double> hardBudget{0};
    int passDepth = 0;
    int rootIndex = 0;
    Move passBest = 0;               // the running pass's best root move so far
    std::uint64_t earlierNodes = 0;  // nodes of the completed passes of this chooseMove
    std::uint64_t nodeLimit = 0;
    const ScoredMoveList* rootList = nullptr;

private:
    void buildRootList(Board& board, ScoredMoveList& list);
    bool rootLegal(Board& board, Move m);
};

class AlphaBetaNegamaxSearcher final : public Searcher {
public:
    AlphaBetaNegamaxSearcher(SearchOutput* interpreter, ZivEvaluator& evaluator, const AttackTables& attackTables);

    void search(Board& board, ScoredMoveList& list, int depth) override;
    std::int32_t alphaBeta(Board& board, int depth, std::int32_t alpha, std::int32_t beta);
    std::int32_t quiesce(Board& board, int depth, std::int32_t alpha, std::int32_t beta);
    void postPV(const Board& board, std::int32_t score, int depth);

    // Principal variation of the last pass (row 1).
    int pvMoveCount() const { return pvLength[1] - 1; }
    Move pvMove(int i) const { return pv[1][1 + i]; }
    const char* principalVariationText() const { return pvText; }

    // Where the running pass stands, for a progress report.
    struct Progress {
        int depth = 0;      // 0: no pass is running
        int rootMove = 0;   // index of the root move being searched
        int rootMoves = 0;  // entries of the root list
        Move current = 0;
        std::uint64_t nodes = 0;
        std::uint64_t ticks = 0;  // processor time of the pass
    };
    Progress progress() const;

    bool post = true;
    bool useQuiescence = true;
    bool pureCoordinates = false;  // write the principal variation as e2e4 instead of e2-e4

private:
    // The searcher is built with a ZivEvaluator: calling it as such lets the compiler inline the
    // evaluation into the search.
    ZivEvaluator& zivEvaluator() { return *static_cast<ZivEvaluator*>(evaluator); }
    std::int32_t staticScore(const Board& b) {
        const std::int32_t e = zivEvaluator().evaluate(b);
        return b.whiteToMove() ? e : -e;
    }
    // What the parent knows of a child before making its move.
    enum class Child {
        Unknown,    // to be searched
        Evaluated,  // to be searched; its evaluation is known and both kings stand
        Scored,     // scored without being searched
    };
    // Scores a child from the move word when it would only count itself and return its static
    // score (searcher.cpp): `score` for Scored (for the side to move at b), `evaluation` (White's
    // view) for Evaluated.
    Child scoreChild(const Board& b, bool white, Move m, std::int32_t e, std::int32_t alpha, bool always,
                     int childNodes, std::int32_t& evaluation, std::int32_t& score);

    // Every node starts here: it is counted, and its principal variation is empty. `count` > 1
    // counts a node and the nodes below it that are done in one step.
    void enterNode(int count = 1) {
        PEL_EXPECT(ply >= 0 && ply + 1 < PV_SIZE);
        nodes += count;
        pvLength[ply] = ply;
    }
    // A taken king ends a node before anything else: the side to move has lost its own king or
    // taken the other.
    template <bool White>
    static bool kingTaken(const Board& b, std::int32_t& score) {
        if (!b.whiteKing()) {
            score = White ? -KING_LOSS_SCORE : KING_LOSS_SCORE;
            return true;
        }
        if (!b.blackKing()) {
            score = White ? KING_LOSS_SCORE : -KING_LOSS_SCORE;
            return true;
        }
        return false;
    }
    // The clock is read on a pass's first node and on every 4096th after it: at node numbers 1
    // modulo 4096. readsClock: the node just entered; nextNodesReadClock: one of the next
    // `count` (1 or 2) nodes.
    bool readsClock() const { return (nodes & 4095) == 1; }
    bool nextNodesReadClock(int count) const { return (nodes & 4095) == 0 || (count == 2 && (nodes & 4095) == 4095); }
    // At a node that may read the clock: true when the pass is to be abandoned.
    bool clockStops() { return timeCheck && (aborted || (readsClock() && checkpoint())); }
    // The searcher's nodes are compiled for each side to move (White == board.whiteToMove()),
    // their children for the other. quiesceEvaluated: the capture-search node after its count and
    // king test, with its evaluation `e` known.
    template <bool White>
    std::int32_t alphaBetaFor(Board& board, int depth, std::int32_t alpha, std::int32_t beta);
    template <bool White>
    std::int32_t quiesceFor(Board& board, int depth, std::int32_t alpha, std::int32_t beta);
    // A horizon child (alphaBeta at depth 0) whose kings stand and whose evaluation `e` is known.
    template <bool White>
    std::int32_t horizonEvaluated(Board& board, std::int32_t alpha, std::int32_t beta, std::int32_t e);
    template <bool White>
    std::int32_t quiesceEvaluated(Board& board, int depth, std::int32_t alpha, std::int32_t beta, std::int32_t e);
    void recordPV(Move m) {
        const int p = ply;
        pv[p][p] = m;
        const int len = pvLength[p + 1];
        for (int j = p + 1; j < len; ++j) pv[p][j] = pv[p + 1][j];
        pvLength[p] = len;
    }
    // Reads the clock and asks the monitor; true when the pass is to be abandoned.
    bool checkpoint();

    CANMoveParser parser;
    Move pv[PV_SIZE][PV_SIZE];
    int ply = 0;
    int pvLength[PV_SIZE];
    char pvText[PV_SIZE];
    std::clock_t startTime = 0;
};

}  // namespace pel
