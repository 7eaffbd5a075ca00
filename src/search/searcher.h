// Alpha-beta negamax search, root passes and the search output.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

#include "board/bittables.h"
#include "board/board.h"
#include "board/checks.h"
#include "eval/evaluator.h"
#include "movegen/movelist.h"
#include "notation/parser.h"
#include "search/level.h"
#include "search/processclock.h"
#include "search/search_monitor.h"
#include "search/search_output.h"

namespace pel {

// What bounds one chooseMove besides its seconds. maxDepth and maxNodes count with a monitor or
// with gui, a level's limit always; a pass is ended early on a node limit, as on a monitor's stop.
struct SearchLimits {
    float seconds = 10;
    bool fixedTime = false;         // the seconds are for this move alone (movetime, st): none to save
    int maxDepth = 0;               // deepest pass; 0: none of its own
    std::uint64_t maxNodes = 0;     // nodes of all passes together; 0: no limit
    bool verdict = true;            // print "**pellandor mated**" when there is no legal move
    std::vector<Move> searchMoves;  // the root moves to search; empty: all
    LevelLimits level;              // a strength level's node limit and spread
    LevelRandom* random = nullptr;  // draws the move of a level with a spread
};

// useTime: whether a pass that would start after `elapsed` seconds may still end within
// `seconds`, judged from the durations of the last two passes (`previous` before `last`).
// With a clock a pass is expected to take the last one's time times their ratio (2 to 6); at a
// fixed time per move, where no time is saved for later, at least the last one's time.
bool mayStartPass(double elapsed, double last, double previous, double seconds, bool fixedTime);

// -gui: the moves to the mate that a root score stands for: N > 0 mates in N moves, N < 0 is
// mated in -N, 0 for a score that is no mate.
int mateMoves(std::int32_t score);

constexpr std::int32_t INFINITY_SCORE = 1000000;
constexpr std::int32_t KING_LOSS_SCORE = 200000;
constexpr int QUIESCENCE_LIMIT = -5;

// The capture search searches captures down to QUIESCENCE_LIMIT; below it a node stands pat.
constexpr bool searchesCaptures(int depth) { return depth >= QUIESCENCE_LIMIT; }
// A window whose beta no score can reach (-INFINITY_SCORE or below): a full-width node returns
// -INFINITY_SCORE at once, before generating a move.
constexpr bool windowClosed(std::int32_t beta) { return beta <= -INFINITY_SCORE; }

// The leaf shortcut. A full-width node at depth 1 and a capture-search node score a child that
// would only count itself and stand pat from the move word (Board::psqChangeOf), without making
// its move, and make the other children whose evaluation that tells on the prechecked path
// (Board::doPrecheckedMove). It changes no count, score, line or clock reading
// (tests/search/plain_model_test.cpp), only the speed. Off (cmake -DPELLANDOR_LEAF_SHORTCUT=OFF)
// every child is made with doMove and searched: the plain search, to build on and then measure
// the shortcut against.
#ifndef PELLANDOR_LEAF_SHORTCUT
#define PELLANDOR_LEAF_SHORTCUT 1
#endif
constexpr bool kLeafShortcut = PELLANDOR_LEAF_SHORTCUT != 0;
constexpr int PV_SIZE = 512;
constexpr int FIXED_DEPTH = 5;

class Searcher {
public:
    // Points at its evaluator and tables, which outlive it.
    Searcher(SearchOutput* output, Evaluator& evaluator, const AttackTables& attackTables);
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
    // During a chooseMove (from its monitor): a ponder search becomes the search of the move,
    // with `seconds` from now on; with useTime a new pass starts only if it may end within
    // `seconds` of the search's start, so that the time already spent pondering is saved.
    void restartClock(float seconds, bool fixedTime);

    std::uint64_t nodes = 0;           // of the running pass
    SearchMonitor* monitor = nullptr;  // not owned; none: the search reads no input
    SearchOutput* output;              // not owned
    Evaluator* evaluator;              // not owned
    const AttackTables* attackTables;  // the shared set

    // -gui: a king taken nearer the root scores more (mate distances), a full-width node whose
    // side has no legal move and is not in check scores 0 (stalemate), and the search reports
    // what GUIs show (SearchOutput's report lines).
    bool gui = false;
    // -gui, -safetime: a pass beyond depth 3 starts whenever it may still end within the
    // allotment (mayStartPass), instead of only within its first eighth.
    bool useTime = false;

    // -gui: the line of the move the last chooseMove returned, legal move by move from its root
    // (the move, the expected reply, ...); empty when it returned none.
    const std::vector<Move>& bestLine() const { return chosenLine; }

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
    // The time budget of the running chooseMove: its seconds and where they are counted from
    // (processor time for the eighth of the specified rule, the wall clock for useTime).
    float budgetSeconds = 0;
    bool budgetFixed = false;
    std::clock_t budgetStart = 0;
    std::chrono::steady_clock::time_point budgetWallStart{};
    std::clock_t searchStart = 0;                        // -gui: the reports count time from the start of chooseMove
    std::chrono::steady_clock::time_point lastReport{};  // gui: the last status report
    std::chrono::steady_clock::time_point searchWallStart{};
    int rootMargin = 0;          // a level: root moves this far below the best are scored exactly
    std::vector<Move> passLine;  // gui: the running pass's best line, kept by search()
    std::vector<Move> chosenLine;

private:
    void buildRootList(Board& board, ScoredMoveList& list, const std::vector<Move>& only);
    bool rootLegal(Board& board, Move m);
    // chooseMove's steps: whether the pass of `depth` may start (the time rule, the depth, a
    // stop, the node limit; the wall seconds of the last two passes for useTime); the move
    // played, 0 when none is legal; the chosen line (gui).
    bool passMayStart(int depth, int maxDepth, double lastPass, double previousPass) const;
    Move pickMove(Board& board, ScoredMoveList& list, Move stoppedAt, const SearchLimits& limits);
    void recordChosenLine(const Board& board, std::vector<Move> line, Move chosen);
};

class AlphaBetaNegamaxSearcher final : public Searcher {
public:
    AlphaBetaNegamaxSearcher(SearchOutput* output, ZivEvaluator& evaluator, const AttackTables& attackTables);

    void search(Board& board, ScoredMoveList& list, int depth) override;
    std::int32_t alphaBeta(Board& board, int depth, std::int32_t alpha, std::int32_t beta);
    std::int32_t quiesce(Board& board, int depth, std::int32_t alpha, std::int32_t beta);
    // The thinking line (with gui, the report) of the pass's principal variation.
    void postPV(const Board& board, std::int32_t score, int depth);
    // The same for `count` moves of `line` played from `board`.
    void postLine(const Board& board, const Move* line, int count, std::int32_t score, int depth);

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
        std::uint64_t ticks = 0;       // processor time of the pass
        std::uint64_t totalNodes = 0;  // since the start of the chooseMove
        std::uint64_t totalTicks = 0;
    };
    Progress progress() const;

    bool post = true;
    bool useQuiescence = true;
    bool pureCoordinates = false;  // write the principal variation as e2e4 instead of e2-e4

private:
    // The searcher is built with a ZivEvaluator: calling it as such lets the compiler inline the
    // evaluation into the search.
    ZivEvaluator& zivEvaluator() { return *static_cast<ZivEvaluator*>(evaluator); }
    // What a node's parent already knows of it when it calls it.
    enum class Known {
        Nothing,     // the plain case: the node tests its kings and evaluates its board itself
        Evaluation,  // the leaf shortcut made its move: both kings stand and its evaluation is `e`
    };
    // The two node routines, compiled for each side to move (Us == board.sideToMove()) and for
    // what the parent knows; their children are compiled for the other side. `e`: the
    // evaluation (White's view) with Known::Evaluation, else unused. kWatched: the pass reads the
    // clock and the monitor (timeCheck), fixed for a pass; compiled both ways, so that a pass
    // with nothing to watch (the benchmark, fixed depths, a budget's first passes) tests for
    // neither the clock nor an abandoned pass at its nodes.
    template <Colour Us, Known K, bool kWatched>
    std::int32_t fullWidth(Board& board, int depth, std::int32_t alpha, std::int32_t beta, std::int32_t e = 0);
    template <Colour Us, Known K, bool kWatched>
    std::int32_t captureSearch(Board& board, int depth, std::int32_t alpha, std::int32_t beta, std::int32_t e = 0);

    // The children a node scores with the leaf shortcut: those of a full-width node at depth 1
    // and of a capture-search node. `standsPat`: the child returns its stand-pat score whatever
    // its window (it searches nothing below it); `nodes`: the nodes the child counts, itself and,
    // below a full-width node, its capture-search node.
    struct Leaves {
        bool standsPat;
        int nodes;
    };
    // How the shortcut takes a child, from the move word alone.
    enum class Child {
        Search,            // make it with doMove and search it: its move is none the shortcut knows
        SearchPrechecked,  // make it on the prechecked path and search it: its evaluation is known
        Scored,            // its score is known: it is counted and not searched
    };
    struct ChildScore {
        Child how;
        std::int32_t value;  // Scored: the child's score for the side to move at the parent;
                             // SearchPrechecked: its evaluation (White's view)
    };
    // The shortcut's verdict on the child after m, for the node at b whose evaluation is e;
    // `alpha`: the node's bound, which the child gets as -beta.
    template <Colour Us, bool kWatched>
    ChildScore scoreChild(const Board& b, Move m, std::int32_t e, std::int32_t alpha, Leaves leaves);
    // The score of the child after m, at the next ply, for the side to move: searchChild makes
    // the move and searches the child (the plain path); shortcutChild takes it as scoreChild says
    // and falls back on searchChild. kCaptures: the child is a capture-search node at depth - 1,
    // else a full-width node.
    template <Colour Us, bool kCaptures, bool kWatched>
    std::int32_t searchChild(Board& board, Move m, int depth, std::int32_t alpha, std::int32_t beta);
    template <Colour Us, bool kCaptures, bool kWatched>
    std::int32_t shortcutChild(Board& board, Move m, int depth, std::int32_t alpha, std::int32_t beta, std::int32_t e,
                               Leaves leaves);

    // Every node starts here: it is counted, and its principal variation is empty. enterChild
    // does it for a child that the shortcut scores without searching it, at the next ply, and
    // `count` > 1 counts its capture-search node too.
    void enterNode() {
        PEL_EXPECT(ply >= 0 && ply + 1 < PV_SIZE);
        recentNodes += 1;
        pvLength[ply] = ply;
    }
    void enterChild(int count) {
        PEL_EXPECT(ply >= 0 && ply + 2 < PV_SIZE);
        recentNodes += static_cast<std::uint32_t>(count);
        pvLength[ply + 1] = ply + 1;
    }
    // Brings `nodes` up to date: done by every full-width node that its parent made with
    // doMove, by the root and the clock reading, and before alphaBeta and quiesce return.
    void foldNodes() {
        nodes += recentNodes;
        recentNodes = 0;
    }
    // The score of a king taken before the node at ply p: with gui, less the ply, so that a
    // nearer mate scores more. Out of line: the nodes that need it are few.
    [[gnu::cold, gnu::noinline]] std::int32_t kingLoss(int p) const;
    // A taken king ends a node before anything else: the side to move has lost its own king or
    // taken the other.
    template <Colour Us>
    bool kingTaken(const Board& b, std::int32_t& score) const {
        if (__builtin_expect(!b.whiteKing(), 0)) {
            score = Us == WHITE ? -kingLoss(ply) : kingLoss(ply);
            return true;
        }
        if (__builtin_expect(!b.blackKing(), 0)) {
            score = Us == WHITE ? kingLoss(ply) : -kingLoss(ply);
            return true;
        }
        return false;
    }
    // gui: a full-width node at which every move lost the king at once: 0 for a stalemate, or
    // `best` for a mate.
    std::int32_t noLegalMove(const Board& board, std::int32_t best) const;
    // The clock is read on a pass's first node and on every 4096th after it: at node numbers 1
    // modulo 4096. readsClock: the node just entered; nextNodesReadClock: one of the next
    // `count` (1 or 2) nodes. The low bits of the count are those of the 32-bit sum.
    std::uint32_t countModulo4096() const { return (static_cast<std::uint32_t>(nodes) + recentNodes) & 4095; }
    bool readsClock() const { return countModulo4096() == 1; }
    bool nextNodesReadClock(int count) const {
        const std::uint32_t n = countModulo4096();
        return n == 0 || (count == 2 && n == 4095);
    }
    // At a node that may read the clock: true when the pass is to be abandoned; never in a pass
    // that is not watched.
    template <bool kWatched>
    bool clockStops() {
        return kWatched && (aborted || (readsClock() && checkpoint()));
    }
    // A score above the best so far becomes the best, its move heads the node's line and the
    // window narrows to it for the next moves; true when it reaches beta, a cut-off. Only a new
    // best can cut off: the node starts below beta.
    bool raiseBest(std::int32_t score, Move m, std::int32_t& best, std::int32_t& alpha, std::int32_t beta) {
        if (score <= best) return false;
        best = score;
        recordPV(m);
        alpha = std::max(alpha, best);
        return best >= beta;
    }
    void recordPV(Move m) {
        const int p = ply;
        pv[p][p] = m;
        const int len = pvLength[p + 1];
        for (int j = p + 1; j < len; ++j) pv[p][j] = pv[p + 1][j];
        pvLength[p] = len;
    }
    // Reads the clock and asks the monitor; true when the pass is to be abandoned.
    bool checkpoint();
    // gui: the report of the running search, with the deepest ply the pass has reached.
    SearchReport report(std::int32_t score) const;
    // gui: the lines a pass prints after its "Analysed:" line count from the search's start.
    void printSummary();

    // The members the nodes use come first and the 1 MiB line table last, so that 32-bit ARM
    // reaches them from the object's address with an immediate offset.
    int ply = 0;
    // The nodes counted since `nodes` was last brought up to date (foldNodes): the hot nodes
    // add to a 32-bit count, where a 64-bit add takes six instructions on 32-bit ARM.
    std::uint32_t recentNodes = 0;
    int pvLength[PV_SIZE];
    std::clock_t startTime = 0;
    CANMoveParser parser;
    char pvText[PV_SIZE];
    Move pv[PV_SIZE][PV_SIZE];
};

}  // namespace pel
