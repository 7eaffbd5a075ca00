// Alpha-beta negamax search, root passes and the search output.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>

#include "board/bittables.h"
#include "board/board.h"
#include "eval/evaluator.h"
#include "movegen/movelist.h"
#include "notation/parser.h"
#include "search/processclock.h"

namespace pel {

class CommandInterpreter;

// Asked by a search at the moments it may read its clock, and between passes: true ends it.
// The answer stays true until the owner starts the next search.
class SearchMonitor {
public:
    virtual bool stopRequested() = 0;

protected:
    ~SearchMonitor() = default;
};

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
    Searcher(CommandInterpreter* interpreter, Evaluator* evaluator, AttackTables* attackTables);
    virtual ~Searcher();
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

    std::uint64_t nodes = 0;  // of the running pass
    SearchMonitor* monitor = nullptr;  // not owned; none: the search reads no input
    CommandInterpreter* interpreter;
    Evaluator* evaluator;
    AttackTables* attackTables;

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
    AlphaBetaNegamaxSearcher(CommandInterpreter* interpreter, Evaluator* evaluator, AttackTables* attackTables);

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
    // Every searcher is built with a ZivEvaluator (the destructor deletes one): calling it as
    // such lets the compiler inline the evaluation into the search.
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
    // A child that would only count itself (and, below alphaBeta, its capture-search node) and
    // return its static score is scored from the move word: same count, same score, same PV
    // length, and no make or unmake. `e` is the board's evaluation (White's view), `alpha` the
    // window bound the child gets as -beta; `always` when the child returns its static score
    // whatever the window. `value` is the score for Scored, the child's evaluation (White's
    // view) for Evaluated. A child is searched when the evaluator cannot score its move without
    // making it, when its stand-pat score does not reach its beta, or when it would read the clock.
    // `white`: the side to move at b, known to the caller.
    Child scoreChild(const Board& b, bool white, Move m, std::int32_t e, std::int32_t alpha, bool always,
                     int childNodes, std::int32_t& value) {
        std::int32_t after;
        if (!zivEvaluator().evaluateAfter(b, m, white, e, after)) {
            if (!b.takesLastKing(m)) return Child::Unknown;
            // The child finds its king gone before anything else (before the clock too), below
            // alphaBeta as well.
            value = KING_LOSS_SCORE;
            nodes += 1;
            pvLength[ply] = ply;
            return Child::Scored;
        }
        value = after;
        // While the clock is watched, a node numbered 1 modulo 4096 reads it (timeUp): such a
        // child is searched, so that the clock is read at the same nodes.
        if (timeCheck && ((nodes & 4095) == 0 || (childNodes == 2 && (nodes & 4095) == 4095))) return Child::Evaluated;
        // The child's stand-pat score is -score: it returns at once when that reaches -alpha.
        const std::int32_t score = white ? after : -after;
        if (!always && score > alpha) return Child::Evaluated;
        value = score;
        nodes += childNodes;
        pvLength[ply] = ply;
        return Child::Scored;
    }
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
    // Only on a pass's first node and every 4096 after: the check costs nothing measurable.
    bool timeUp() { return (nodes & 4095) == 1 && checkpoint(); }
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
