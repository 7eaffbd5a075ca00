#include "search/searcher.h"
#include "board/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "movegen/move_picker.h"
#include "movegen/score_sort.h"

namespace pel {

Searcher::Searcher(SearchOutput* i, Evaluator& e, const AttackTables& t)
    : interpreter(i), evaluator(&e), attackTables(&t) {}

void Searcher::buildRootList(Board& board, ScoredMoveList& list, const std::vector<Move>& only) {
    MoveList moves;
    generateMoves(*attackTables, board, moves);
    list.clear();
    for (Move m : moves)
        if (only.empty() || std::find(only.begin(), only.end(), m) != only.end()) list.push_back(ScoredMove{m, 0});
}

bool Searcher::rootLegal(Board& board, Move m) {
    board.doMove(m);
    const bool legal = legalAfterMove(*attackTables, board);
    board.undoMove(m);
    return legal;
}

bool mayStartPass(double elapsed, double last, double previous, double seconds, bool fixedTime) {
    double growth = 1;
    if (!fixedTime) growth = previous > 0 ? std::min(6.0, std::max(2.0, last / previous)) : 6.0;
    return elapsed + last * growth <= seconds;
}

int mateMoves(std::int32_t score) {
    // The king is taken at the node at ply p (the root is ply 1): p is even when the side to move
    // at the root takes it, after its own N moves (p = 2N + 2), and odd when it loses its king
    // after the other side's N moves (p = 2N + 3).
    const std::int32_t p = KING_LOSS_SCORE - (score < 0 ? -score : score);
    if (p < 0 || p >= PV_SIZE) return 0;
    return score > 0 ? (p - 2) / 2 : -((p - 3) / 2);
}

Move Searcher::chooseMove(Board& board, float seconds) {
    SearchLimits limits;
    limits.seconds = seconds;
    return chooseMove(board, limits);
}

void Searcher::restartClock(float seconds, bool fixedTime) {
    budgetSeconds = seconds;
    budgetFixed = fixedTime;
    budgetStart = processClock();
    if (hardLimit) setHardDeadline(true, seconds);
    if (!useTime) {
        budgetWallStart = std::chrono::steady_clock::now();
        return;
    }
    // The passes so far cost no time of its own: whether a new pass may start is judged from
    // the start of the search, and when that has used the seconds already, the running pass
    // ends now (the passes of depth 1 to 3 always complete).
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - budgetWallStart;
    if (passDepth > 3 && elapsed.count() >= seconds) aborted = true;
}

Move Searcher::chooseMove(Board& board, const SearchLimits& limits) {
    const std::clock_t start = processClock();
    budgetSeconds = limits.seconds;
    budgetFixed = limits.fixedTime;
    budgetStart = searchStart = start;
    budgetWallStart = lastReport = std::chrono::steady_clock::now();
    ScoredMoveList list;
    buildRootList(board, list, gui ? limits.searchMoves : std::vector<Move>());
    // Keeps the deepest ply inside the principal-variation table; no real search gets near it.
    int maxDepth = PV_SIZE - 8;
    // A GUI's depth and node limits count with a monitor or with gui; a level's always.
    const bool guiLimits = monitor || gui;
    if (guiLimits && limits.maxDepth > 0) maxDepth = std::min(maxDepth, limits.maxDepth);
    nodeLimit = guiLimits ? limits.maxNodes : 0;
    if (limits.level.maxNodes && (!nodeLimit || limits.level.maxNodes < nodeLimit)) nodeLimit = limits.level.maxNodes;
    rootMargin = limits.level.margin();
    earlierNodes = 0;
    rootList = &list;
    chosenLine.clear();
    std::vector<Move> completedLine;
    ScoredMoveList completed;
    Move stoppedAt = 0;
    double lastPass = 0, previousPass = 0;  // useTime: wall seconds of the last two passes
    for (int depth = 1;; ++depth) {
        if (!useTime) {
            const double limit = static_cast<double>(budgetSeconds * 0.125f);
            const double elapsed = static_cast<double>(ticksSince(budgetStart)) * 1e-6;
            if (!(elapsed < limit) && depth > 3) break;
        } else if (depth > 3) {
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - budgetWallStart;
            if (!mayStartPass(elapsed.count(), lastPass, previousPass, budgetSeconds, budgetFixed)) break;
        }
        if (depth > maxDepth) break;
        if (depth > 1 && ((monitor && monitor->stopRequested()) || (nodeLimit && earlierNodes >= nodeLimit))) break;
        // Depths 1 to 3 always run, as without the limit; only the optional deeper passes stop
        // early, and with a monitor or a node limit every pass but the first. The list is kept as
        // the last pass left it, before this pass's sort, so that an abandoned pass ends exactly
        // as if it had never started.
        passDepth = depth;
        timeCheck = (hardLimit && depth > 3) || monitor || nodeLimit;
        if (timeCheck) completed = list;
        sortByScore(list);
        const auto passStart = std::chrono::steady_clock::now();
        search(board, list, depth);
        timeCheck = false;
        if (aborted) {
            // The abandoned pass wrote partial scores: go back to the last completed pass. Its
            // best move so far was searched first, as the best of the last pass: it stands.
            list = completed;
            if (monitor || useTime) stoppedAt = passBest;
            if (stoppedAt) completedLine = passLine;
            break;
        }
        previousPass = lastPass;
        lastPass = std::chrono::duration<double>(std::chrono::steady_clock::now() - passStart).count();
        earlierNodes += nodes;
        if (gui) completedLine = passLine;
        if (nodes == 0) break;
    }
    aborted = false;
    passDepth = 0;
    rootList = nullptr;
    rootMargin = 0;
    Move chosen = stoppedAt;  // searched, so legal
    if (limits.level.spread > 0 && limits.random) {
        // A level: a move drawn among the near-best of the last completed pass.
        ScoredMoveList legal;
        for (const ScoredMove& e : list)
            if (rootLegal(board, e.move)) legal.push_back(e);
        chosen = pickNearBest(legal, limits.level, *limits.random);
    }
    if (!chosen) {
        sortByScore(list);
        for (const ScoredMove& e : list)
            if (rootLegal(board, e.move)) {
                chosen = e.move;
                break;
            }
    }
    if (!chosen) {
        if (limits.verdict) writeOut("**pellandor mated**\n");
        return 0;
    }
    if (gui) {
        // The line as far as it is legal, from the move chosen.
        if (completedLine.empty() || completedLine[0] != chosen) completedLine.assign(1, chosen);
        Board line(board);
        for (Move m : completedLine) {
            if (!isLegalMove(*attackTables, line, m)) break;
            chosenLine.push_back(m);
            line.doMove(m);
        }
    }
    return chosen;
}

AlphaBetaNegamaxSearcher::Progress AlphaBetaNegamaxSearcher::progress() const {
    Progress p;
    p.depth = passDepth;
    p.rootMove = rootIndex;
    p.rootMoves = rootList ? static_cast<int>(rootList->size()) : 0;
    if (rootList && rootIndex >= 0 && rootIndex < p.rootMoves)
        p.current = (*rootList)[static_cast<std::size_t>(rootIndex)].move;
    p.nodes = nodes;
    p.ticks = passDepth ? ticksSince(startTime) : 0;
    p.totalNodes = earlierNodes + nodes;
    p.totalTicks = passDepth ? ticksSince(searchStart) : 0;
    return p;
}

Move Searcher::chooseMoveFixedDepth(Board& board) {
    ScoredMoveList list;
    buildRootList(board, list, {});
    search(board, list, FIXED_DEPTH);  // fixed-depth passes always run to their end
    sortByScore(list);
    if (!list.empty() && rootLegal(board, list[0].move)) return list[0].move;
    writeOut("resign\n");
    return 0;
}

AlphaBetaNegamaxSearcher::AlphaBetaNegamaxSearcher(SearchOutput* i, ZivEvaluator& e, const AttackTables& t)
    : Searcher(i, e, t), pv(), pvLength(), pvText() {}

[[gnu::noinline]] bool AlphaBetaNegamaxSearcher::checkpoint() {
    const auto now = std::chrono::steady_clock::now();
    if (hardLimit && passDepth > 3 && now - hardStart >= hardBudget) aborted = true;
    // The monitor is asked in every pass, so that it answers its input; a depth 1 pass always
    // completes.
    const bool stop = (monitor && monitor->stopRequested()) || (nodeLimit && earlierNodes + nodes >= nodeLimit);
    if (stop && passDepth > 1) aborted = true;
    if (gui && !aborted && now - lastReport >= std::chrono::seconds(1)) {
        lastReport = now;
        interpreter->printReport(report(0));
    }
    return aborted;
}

std::int32_t AlphaBetaNegamaxSearcher::kingLoss() const { return gui ? KING_LOSS_SCORE - ply : KING_LOSS_SCORE; }

std::int32_t AlphaBetaNegamaxSearcher::noLegalMove(const Board& board, std::int32_t best) const {
    const Colour us = board.sideToMove();
    return (attackedSquares(*attackTables, board, ~us) & kingBoard(board, us)) ? best : 0;
}

SearchReport AlphaBetaNegamaxSearcher::report(std::int32_t score) const {
    SearchReport r;
    r.depth = passDepth;
    // Every node writes the line length of its ply: the deepest slot written since the pass began.
    int deepest = 1;
    for (int p = PV_SIZE - 1; p > 1; --p)
        if (pvLength[p] >= 0) {
            deepest = p;
            break;
        }
    r.selDepth = std::max(passDepth, deepest - 1);
    r.score = score;
    r.mate = mateMoves(score);
    r.milliseconds = ticksSince(searchStart) / 1000;
    r.nodes = earlierNodes + nodes;
    return r;
}

void AlphaBetaNegamaxSearcher::printSummary() {
    const double seconds = static_cast<double>(ticksSince(gui ? searchStart : startTime)) * 1e-6;
    const std::uint64_t counted = gui ? earlierNodes + nodes : nodes;
    const double quotient = static_cast<double>(counted) / seconds;
    std::int32_t speed;
    if (seconds == 0) speed = counted == 0 ? 0 : std::numeric_limits<std::int32_t>::max();
    else if (quotient >= 2147483647.0) speed = std::numeric_limits<std::int32_t>::max();
    else speed = static_cast<std::int32_t>(quotient);
    interpreter->printSearchSummary(seconds, speed);
}

std::int32_t AlphaBetaNegamaxSearcher::alphaBeta(Board& board, int depth, std::int32_t alpha, std::int32_t beta) {
    return board.whiteToMove() ? alphaBetaFor<WHITE>(board, depth, alpha, beta)
                               : alphaBetaFor<BLACK>(board, depth, alpha, beta);
}

std::int32_t AlphaBetaNegamaxSearcher::quiesce(Board& board, int depth, std::int32_t alpha, std::int32_t beta) {
    return board.whiteToMove() ? quiesceFor<WHITE>(board, depth, alpha, beta)
                               : quiesceFor<BLACK>(board, depth, alpha, beta);
}

// A child that would only count itself (and, below alphaBeta, its capture-search node) and
// return its static score is scored from the move word: same count, same score, same PV length,
// and no make or unmake. `e` is the board's evaluation (White's view), `alpha` the window bound
// the child gets as -beta; `always` when the child returns its static score whatever the window.
// A child is searched when the evaluator cannot score its move without making it, when its
// stand-pat score does not reach its beta, or when it would read the clock. `us`: the side to
// move at b, known to the caller.
inline AlphaBetaNegamaxSearcher::Child AlphaBetaNegamaxSearcher::scoreChild(const Board& b, Colour us, Move m,
                                                                            std::int32_t e, std::int32_t alpha,
                                                                            bool always, int childNodes,
                                                                            std::int32_t& evaluation,
                                                                            std::int32_t& score) {
    std::int32_t after;
    if (!zivEvaluator().evaluateAfter(b, m, us, e, after)) {
        if (!b.takesLastKing(m)) return Child::Unknown;
        // The child finds its king gone before anything else (before the clock too), below
        // alphaBeta as well.
        enterNode();
        score = kingLoss();
        return Child::Scored;
    }
    evaluation = after;
    // While the clock is watched, a child that would read it is searched, so that the clock is
    // read at the same nodes.
    if (timeCheck && nextNodesReadClock(childNodes)) return Child::Evaluated;
    // The child's stand-pat score is -score: it returns at once when that reaches -alpha.
    const std::int32_t stand = us == WHITE ? after : -after;
    if (!always && stand > alpha) return Child::Evaluated;
    enterNode(childNodes);
    score = stand;
    return Child::Scored;
}

template <Colour Us>
std::int32_t AlphaBetaNegamaxSearcher::alphaBetaFor(Board& board, int depth, std::int32_t alpha, std::int32_t beta) {
    // Enter: count, kings, clock.
    enterNode();
    std::int32_t lost;
    if (kingTaken<Us>(board, lost)) return lost;
    if (clockStops()) return 0;
    // Horizon: the capture search, or the static score without it.
    if (depth <= 0) return useQuiescence ? quiesceFor<Us>(board, depth - 1, alpha, beta) : staticScore(board);
    // Nothing is searched below a window that cannot be beaten; skip the generation too.
    if (beta < -999999) return -INFINITY_SCORE;

    // Moves: the captures one piece at a time, then the quiet moves, each group generated only
    // once the moves before it have been searched without a cut-off.
    MoveBuffer buffer;
    AllMovesPicker<Us> picker(attackTables, board, buffer);
    // At depth 1 each child is a horizon node: with the capture search it counts itself and its
    // capture-search node, then stands pat when it can; without, it returns its static score.
    const bool horizon = depth == 1;
    const std::int32_t e = horizon ? zivEvaluator().evaluate(board) : 0;
    const bool always = !useQuiescence || -1 < QUIESCENCE_LIMIT;
    const int childNodes = useQuiescence ? 2 : 1;
    std::int32_t best = -INFINITY_SCORE;
    while (const Move m = picker.next()) {
        ++ply;
        alpha = std::max(alpha, best);
        // Child: scored from the move word, searched on an evaluated board, or searched.
        std::int32_t score;
        Child child = Child::Unknown;
        if (horizon) {
            std::int32_t evaluation;
            child = scoreChild(board, Us, m, e, alpha, always, childNodes, evaluation, score);
            if (child == Child::Evaluated) {
                // The horizon child's own node and its capture-search node, done without the king
                // tests and the evaluation: its kings stand and its evaluation is known.
                const std::int32_t change = evaluation - e;
                board.doPrecheckedMove(m, Us, change);
                score = -horizonEvaluated<~Us>(board, -beta, -alpha, evaluation);
                board.undoPrecheckedMove(m, Us, change);
            }
        }
        if (child == Child::Unknown) {
            board.doMove(m);
            score = -alphaBetaFor<~Us>(board, depth - 1, -beta, -alpha);
            board.undoMove(m);
        }
        --ply;
        // Best line and cut-off.
        if (score > best) {
            best = score;
            recordPV(m);
        }
        if (best >= beta || aborted) return best;
    }
    // Every move lost the king at once: no legal move. The specified search scores a stalemate
    // as such a loss; with gui it is a draw.
    if (gui && best == -(KING_LOSS_SCORE - (ply + 2))) return noLegalMove(board, best);
    return best;
}

template <Colour Us>
std::int32_t AlphaBetaNegamaxSearcher::quiesceFor(Board& board, int depth, std::int32_t alpha, std::int32_t beta) {
    // Enter: count, kings; then the node with its evaluation.
    enterNode();
    std::int32_t lost;
    if (kingTaken<Us>(board, lost)) return lost;
    return quiesceEvaluated<Us>(board, depth, alpha, beta, zivEvaluator().evaluate(board));
}

// alphaBeta at depth 0, then quiesce at depth -1, for a board whose kings stand and whose
// evaluation is e: the same counts, the same clock reading, the same result.
template <Colour Us>
std::int32_t AlphaBetaNegamaxSearcher::horizonEvaluated(Board& board, std::int32_t alpha, std::int32_t beta,
                                                        std::int32_t e) {
    // The horizon node: count, clock.
    enterNode();
    if (clockStops()) return 0;
    if (!useQuiescence) return Us == WHITE ? e : -e;
    // Its capture-search node.
    enterNode();
    return quiesceEvaluated<Us>(board, -1, alpha, beta, e);
}

// The capture-search node after its count and king test, with its evaluation `e` known.
template <Colour Us>
std::int32_t AlphaBetaNegamaxSearcher::quiesceEvaluated(Board& board, int depth, std::int32_t alpha, std::int32_t beta,
                                                        std::int32_t e) {
    if (clockStops()) return 0;
    // Stand pat: at the depth limit, or at or above beta (tested before generating, so that such
    // nodes generate nothing).
    const std::int32_t stand = Us == WHITE ? e : -e;
    if (depth < QUIESCENCE_LIMIT) return stand;
    if (stand >= beta) return stand;
    // Captures, one piece at a time: a cut-off spares the generation of the rest.
    CaptureBuffer buffer;
    CapturePicker<Us> picker(attackTables, board, buffer);
    const bool always = depth - 1 < QUIESCENCE_LIMIT;
    std::int32_t best = stand;
    while (const Move m = picker.next()) {
        ++ply;
        alpha = std::max(alpha, best);
        // Child: scored from the move word, searched on an evaluated board, or searched.
        std::int32_t evaluation, score;
        const Child child = scoreChild(board, Us, m, e, alpha, always, 1, evaluation, score);
        if (child == Child::Evaluated) {
            // The child's count, done here: its kings stand and its evaluation is known. Every
            // move here captures, and an evaluated one is a prechecked capture (Board::psqChangeOf).
            const std::int32_t change = evaluation - e;
            board.doPrecheckedCapture(m, Us, change);
            enterNode();
            score = -quiesceEvaluated<~Us>(board, depth - 1, -beta, -alpha, evaluation);
            board.undoPrecheckedCapture(m, Us, change);
        } else if (child == Child::Unknown) {
            board.doMove(m);
            score = -quiesceFor<~Us>(board, depth - 1, -beta, -alpha);
            board.undoMove(m);
        }
        --ply;
        // Best line and cut-off.
        if (score > best) {
            best = score;
            recordPV(m);
        }
        if (best >= beta || aborted) return best;
    }
    return best;
}

void AlphaBetaNegamaxSearcher::search(Board& board, ScoredMoveList& list, int depth) {
    ply = 1;
    pvLength[1] = 1;
    // gui: the slots of the plies not reached stay negative (report's deepest ply).
    if (gui) std::fill(pvLength + 2, pvLength + PV_SIZE, -1);
    nodes = 0;
    aborted = false;
    startTime = processClock();
    std::int32_t best = -INFINITY_SCORE;
    std::int32_t alpha = -INFINITY_SCORE;
    ScoredMove* bestEntry = nullptr;
    passBest = 0;
    passLine.clear();
    rootIndex = -1;

    for (ScoredMove& e : list) {
        ++rootIndex;
        ++ply;
        board.doMove(e.move);
        if (!legalAfterMove(*attackTables, board)) {
            --ply;
            board.undoMove(e.move);
            continue;
        }
        // gui: the move now searched, once the search has run a second.
        if (gui && ticksSince(searchStart) >= 1000000)
            interpreter->printCurrentMove(depth, formatPureCoordinates(e.move).c_str(), rootIndex + 1);
        alpha = std::max(alpha, best - rootMargin);
        const std::int32_t score = -alphaBeta(board, depth - 1, -INFINITY_SCORE, -alpha);
        --ply;
        board.undoMove(e.move);
        if (aborted) return;  // abandoned: no score, no lines
        e.score = score;
        const bool newBest = score > best;
        if (newBest) {
            best = score;
            bestEntry = &e;
            passBest = e.move;
            recordPV(e.move);
            if (gui) passLine.assign(pv[1] + 1, pv[1] + pvLength[1]);
        }
        if (newBest && post) postPV(board, score, depth);
    }

    printOut("Analysed:%llu\n", static_cast<unsigned long long>(nodes));
    printSummary();
    if (bestEntry) bestEntry->score += 1;
}

void AlphaBetaNegamaxSearcher::postPV(const Board& board, std::int32_t score, int depth) {
    Board copy(board);
    std::size_t used = 0;
    pvText[0] = '\0';
    for (int i = 1; i < pvLength[1]; ++i) {
        const Move m = pv[1][i];
        // gui: the line as far as it is legal (not into the king capture that ends a mate).
        if (gui && !isLegalMove(*attackTables, copy, m)) break;
        const std::string text = pureCoordinates ? formatPureCoordinates(m) : parser.format(m, copy);
        // Stop at the last whole move that fits, keeping room for the terminating zero.
        if (used + text.size() + 1 >= sizeof pvText) break;
        std::memcpy(pvText + used, text.data(), text.size());
        used += text.size();
        pvText[used++] = ' ';
        pvText[used] = '\0';
        copy.doMove(m);
    }
    if (gui) {
        SearchReport r = report(score);
        r.depth = depth;
        r.pv = pvText;
        interpreter->printReport(r);
        return;
    }
    const int centiseconds = static_cast<int>(static_cast<double>(ticksSince(startTime)) * 1e-6 * 100);
    interpreter->printThinking(depth, score, centiseconds, nodes, pvText);
}

}  // namespace pel
