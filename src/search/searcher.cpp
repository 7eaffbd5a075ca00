#include "search/searcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "movegen/move_picker.h"
#include "movegen/score_sort.h"

namespace pel {

Searcher::Searcher(SearchOutput* o, Evaluator& e, const AttackTables& t) : output(o), evaluator(&e), attackTables(&t) {}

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

bool Searcher::passMayStart(int depth, int maxDepth, double lastPass, double previousPass) const {
    // The time rules leave depths 1 to 3 alone: the specified one starts no pass after an eighth
    // of the budget (processor time, read before every pass), useTime none that would not end
    // in the budget (wall clock).
    if (!useTime) {
        const double limit = static_cast<double>(budgetSeconds * 0.125f);
        const double elapsed = static_cast<double>(ticksSince(budgetStart)) * 1e-6;
        if (!(elapsed < limit) && depth > 3) return false;
    } else if (depth > 3) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - budgetWallStart;
        if (!mayStartPass(elapsed.count(), lastPass, previousPass, budgetSeconds, budgetFixed)) return false;
    }
    if (depth > maxDepth) return false;
    // Past the first pass, a stop or the node limit ends the search.
    return depth == 1 || !((monitor && monitor->stopRequested()) || (nodeLimit && earlierNodes >= nodeLimit));
}

Move Searcher::chooseMove(Board& board, const SearchLimits& limits) {
    // Step 1. The budget, the root list and the limits of this search.
    const std::clock_t start = processClock();
    budgetSeconds = limits.seconds;
    budgetFixed = limits.fixedTime;
    budgetStart = searchStart = start;
    budgetWallStart = lastReport = searchWallStart = std::chrono::steady_clock::now();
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

    // Step 2. Iterative deepening, one pass a depth, while the rules let a pass start. Depths 1
    // to 3 always run, as without the limits; only the deeper passes can be abandoned, and with
    // a monitor or a node limit every pass but the first. The list is kept as the last pass left
    // it, before this pass's sort, so that an abandoned pass ends exactly as if it had never
    // started.
    std::vector<Move> completedLine;
    ScoredMoveList completed;
    Move stoppedAt = 0;
    double lastPass = 0, previousPass = 0;  // useTime: wall seconds of the last two passes
    for (int depth = 1; passMayStart(depth, maxDepth, lastPass, previousPass); ++depth) {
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

    // Step 3. The move: the abandoned pass's best, a level's draw, or the best legal root move.
    const Move chosen = pickMove(board, list, stoppedAt, limits);
    if (!chosen) {
        if (limits.verdict) output->printMated();
        return 0;
    }
    // Step 4. gui: the line as far as it is legal, from the move chosen.
    if (gui) recordChosenLine(board, std::move(completedLine), chosen);
    return chosen;
}

Move Searcher::pickMove(Board& board, ScoredMoveList& list, Move stoppedAt, const SearchLimits& limits) {
    Move chosen = stoppedAt;  // searched, so legal
    if (limits.level.spread > 0 && limits.random) {
        // A level: a move drawn among the near-best of the last completed pass.
        ScoredMoveList legal;
        for (const ScoredMove& e : list)
            if (rootLegal(board, e.move)) legal.push_back(e);
        chosen = pickNearBest(legal, limits.level, *limits.random);
    }
    if (chosen) return chosen;
    sortByScore(list);
    for (const ScoredMove& e : list)
        if (rootLegal(board, e.move)) return e.move;
    return 0;
}

void Searcher::recordChosenLine(const Board& board, std::vector<Move> line, Move chosen) {
    if (line.empty() || line[0] != chosen) line.assign(1, chosen);
    Board played(board);
    for (Move m : line) {
        if (!isLegalMove(*attackTables, played, m)) break;
        chosenLine.push_back(m);
        played.doMove(m);
    }
}

AlphaBetaNegamaxSearcher::Progress AlphaBetaNegamaxSearcher::progress() const {
    Progress p;
    p.depth = passDepth;
    p.rootMove = rootIndex;
    p.rootMoves = rootList ? static_cast<int>(rootList->size()) : 0;
    if (rootList && rootIndex >= 0 && rootIndex < p.rootMoves)
        p.current = (*rootList)[static_cast<std::size_t>(rootIndex)].move;
    p.nodes = nodes + recentNodes;
    p.ticks = passDepth ? ticksSince(startTime) : 0;
    p.totalNodes = earlierNodes + nodes + recentNodes;
    p.totalTicks = passDepth ? ticksSince(searchStart) : 0;
    return p;
}

Move Searcher::chooseMoveFixedDepth(Board& board) {
    ScoredMoveList list;
    buildRootList(board, list, {});
    search(board, list, FIXED_DEPTH);  // fixed-depth passes always run to their end
    sortByScore(list);
    if (!list.empty() && rootLegal(board, list[0].move)) return list[0].move;
    output->printResign();
    return 0;
}

AlphaBetaNegamaxSearcher::AlphaBetaNegamaxSearcher(SearchOutput* o, ZivEvaluator& e, const AttackTables& t)
    : Searcher(o, e, t), pvLength(), pvText(), pv() {}

[[gnu::noinline]] bool AlphaBetaNegamaxSearcher::checkpoint() {
    foldNodes();
    const auto now = std::chrono::steady_clock::now();
    if (hardLimit && passDepth > 3 && now - hardStart >= hardBudget) aborted = true;
    // The monitor is asked in every pass, so that it answers its input; a depth 1 pass always
    // completes.
    const bool stop = (monitor && monitor->stopRequested()) || (nodeLimit && earlierNodes + nodes >= nodeLimit);
    if (stop && passDepth > 1) aborted = true;
    if (gui && !aborted && now - lastReport >= std::chrono::seconds(1)) {
        lastReport = now;
        output->printReport(report(0));
    }
    return aborted;
}

std::int32_t AlphaBetaNegamaxSearcher::kingLoss(int p) const { return gui ? KING_LOSS_SCORE - p : KING_LOSS_SCORE; }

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
    r.nodes = earlierNodes + nodes + recentNodes;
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
    output->printSearchSummary(seconds, speed);
}

std::int32_t AlphaBetaNegamaxSearcher::alphaBeta(Board& board, int depth, std::int32_t alpha, std::int32_t beta) {
    const std::int32_t score =
        timeCheck ? (board.whiteToMove() ? fullWidth<WHITE, Known::Nothing, true>(board, depth, alpha, beta)
                                         : fullWidth<BLACK, Known::Nothing, true>(board, depth, alpha, beta))
                  : (board.whiteToMove() ? fullWidth<WHITE, Known::Nothing, false>(board, depth, alpha, beta)
                                         : fullWidth<BLACK, Known::Nothing, false>(board, depth, alpha, beta));
    foldNodes();
    return score;
}

std::int32_t AlphaBetaNegamaxSearcher::quiesce(Board& board, int depth, std::int32_t alpha, std::int32_t beta) {
    const std::int32_t score =
        timeCheck ? (board.whiteToMove() ? captureSearch<WHITE, Known::Nothing, true>(board, depth, alpha, beta)
                                         : captureSearch<BLACK, Known::Nothing, true>(board, depth, alpha, beta))
                  : (board.whiteToMove() ? captureSearch<WHITE, Known::Nothing, false>(board, depth, alpha, beta)
                                         : captureSearch<BLACK, Known::Nothing, false>(board, depth, alpha, beta));
    foldNodes();
    return score;
}

// The full-width node: alpha-beta over every pseudo-legal move, `depth` plies above the horizon.
template <Colour Us, AlphaBetaNegamaxSearcher::Known K, bool kWatched>
std::int32_t AlphaBetaNegamaxSearcher::fullWidth(Board& board, int depth, std::int32_t alpha, std::int32_t beta,
                                                 std::int32_t e) {
    // The shortcut makes only horizon children (its parent is at depth 1).
    if constexpr (K == Known::Evaluation) PEL_ASSUME(depth == 0);

    // Step 1. Count the node and empty its line. Every node counts itself, so that the count is
    // the plain search's whatever path made the move.
    if constexpr (K == Known::Nothing) foldNodes();
    enterNode();

    // Step 2. A taken king ends the node before anything else: the side that lost it scores
    // -KING_LOSS_SCORE. This is how an illegal move is refuted, and how mate is seen.
    if constexpr (K == Known::Nothing) {
        std::int32_t lost;
        if (kingTaken<Us>(board, lost)) return lost;
    }

    // Step 3. Abort check: the clock and the monitor are read here, at the nodes where the plain
    // search reads them; an abandoned pass returns anything, its scores are dropped.
    if (clockStops<kWatched>()) return 0;

    // Step 4. At the horizon the capture search takes over the same position (same side, no
    // negation); without it the node stands pat.
    if (depth <= 0) {
        if (useQuiescence) return captureSearch<Us, K, kWatched>(board, depth - 1, alpha, beta, e);
        const std::int32_t evaluation = K == Known::Evaluation ? e : zivEvaluator().evaluate(board);
        return Us == WHITE ? evaluation : -evaluation;
    }

    // Step 5. Nothing can be searched below a closed window: skip the generation too.
    if (windowClosed(beta)) return -INFINITY_SCORE;

    // Step 6. The moves: the captures one piece at a time, then the quiet moves, each group
    // generated only once the moves before it have been searched without a cut-off.
    MoveBuffer buffer;
    AllMovesPicker<Us> picker(attackTables, board, buffer);

    // Step 7. At depth 1 every child is a horizon node, which the leaf shortcut may score from
    // the move word: with the capture search it counts itself and its capture-search node (which
    // searches captures at depth -1 unless that is past the limit), without it only itself.
    const bool horizon = kLeafShortcut && depth == 1;
    const std::int32_t eval = horizon ? zivEvaluator().evaluate(board) : 0;
    const Leaves leaves{!useQuiescence || !searchesCaptures(-1), useQuiescence ? 2 : 1};

    // Step 8. Search each move with the window narrowed by the best score so far; the first
    // score at or above beta cuts off (fail-soft: the best score is returned as it is), and an
    // abandoned pass stops.
    std::int32_t best = -INFINITY_SCORE;
    while (const Move m = picker.next()) {
        const std::int32_t score = horizon
                                       ? shortcutChild<Us, false, kWatched>(board, m, depth, alpha, beta, eval, leaves)
                                       : searchChild<Us, false, kWatched>(board, m, depth, alpha, beta);
        if (raiseBest(score, m, best, alpha, beta) || (kWatched && aborted)) return best;
    }

    // Step 9. With gui, a king lost two plies below scores KING_LOSS_SCORE - (ply + 2): a best
    // score of that loss means every move lost the king at once, no legal move. The plain search
    // scores a stalemate as that loss; with gui it is a draw.
    const std::int32_t everyMoveLostTheKing = -(KING_LOSS_SCORE - (ply + 2));
    if (gui && best == everyMoveLostTheKing) return noLegalMove(board, best);
    return best;
}

// The capture-search node: stand pat or try the captures, `depth` at or below -1.
template <Colour Us, AlphaBetaNegamaxSearcher::Known K, bool kWatched>
std::int32_t AlphaBetaNegamaxSearcher::captureSearch(Board& board, int depth, std::int32_t alpha, std::int32_t beta,
                                                     std::int32_t e) {
    // Step 1. Count the node and empty its line.
    enterNode();

    // Step 2. A taken king ends the node (a capture of the king is an ordinary capture here).
    if constexpr (K == Known::Nothing) {
        std::int32_t lost;
        if (kingTaken<Us>(board, lost)) return lost;
        e = zivEvaluator().evaluate(board);
    }

    // Step 3. Abort check, as in the full-width node.
    if (clockStops<kWatched>()) return 0;

    // Step 4. Stand pat: the side to move may decline every capture. Past the depth limit, or
    // when that already reaches beta, the node returns its static score and generates nothing.
    const std::int32_t stand = Us == WHITE ? e : -e;
    if (!searchesCaptures(depth) || stand >= beta) return stand;

    // Step 5. The captures, one piece at a time: a cut-off spares the generation of the rest.
    CaptureBuffer buffer;
    CapturePicker<Us> picker(attackTables, board, buffer);

    // Step 6. Every child is a capture-search node, which the leaf shortcut may score from the
    // move word; it stands pat whatever its window once it is past the depth limit.
    const Leaves leaves{!searchesCaptures(depth - 1), 1};

    // Step 7. Search each capture with the window narrowed by the best score so far, the stand-
    // pat score first; the first score at or above beta cuts off.
    std::int32_t best = stand;
    alpha = std::max(alpha, best);
    while (const Move m = picker.next()) {
        const std::int32_t score = kLeafShortcut
                                       ? shortcutChild<Us, true, kWatched>(board, m, depth, alpha, beta, e, leaves)
                                       : searchChild<Us, true, kWatched>(board, m, depth, alpha, beta);
        if (raiseBest(score, m, best, alpha, beta) || (kWatched && aborted)) return best;
    }
    return best;
}

// The plain path: make the move, search the child at the next ply, unmake.
template <Colour Us, bool kCaptures, bool kWatched>
PEL_ALWAYS_INLINE std::int32_t AlphaBetaNegamaxSearcher::searchChild(Board& board, Move m, int depth,
                                                                     std::int32_t alpha, std::int32_t beta) {
    ++ply;
    board.doMove(m);
    const std::int32_t score = kCaptures
                                   ? -captureSearch<~Us, Known::Nothing, kWatched>(board, depth - 1, -beta, -alpha)
                                   : -fullWidth<~Us, Known::Nothing, kWatched>(board, depth - 1, -beta, -alpha);
    board.undoMove(m);
    --ply;
    return score;
}

// The leaf shortcut: the child scored from the move word, made on the prechecked path, or made
// and searched as on the plain path. `e`: the node's evaluation.
template <Colour Us, bool kCaptures, bool kWatched>
PEL_ALWAYS_INLINE std::int32_t AlphaBetaNegamaxSearcher::shortcutChild(Board& board, Move m, int depth,
                                                                       std::int32_t alpha, std::int32_t beta,
                                                                       std::int32_t e, Leaves leaves) {
    // Every capture-search move captures: the prechecked make needs no test of it.
    if constexpr (kCaptures) PEL_ASSUME((m & CAPTURE) != 0);
    const ChildScore child = scoreChild<Us, kWatched>(board, m, e, alpha, leaves);
    if (child.how == Child::Scored) return child.value;
    if (child.how == Child::Search) return searchChild<Us, kCaptures, kWatched>(board, m, depth, alpha, beta);
    const std::int32_t change = child.value - e;
    const int flags = board.flags;
    ++ply;
    board.doPrecheckedMove(m, Us, change);
    const std::int32_t score =
        kCaptures ? -captureSearch<~Us, Known::Evaluation, kWatched>(board, depth - 1, -beta, -alpha, child.value)
                  : -fullWidth<~Us, Known::Evaluation, kWatched>(board, depth - 1, -beta, -alpha, child.value);
    board.undoPrecheckedMove(m, Us, change, flags);
    --ply;
    return score;
}

// A child that would only count itself (and, below a full-width node, its capture-search node)
// and return its static score is scored from the move word: the same count, score and line
// length as its search, without a make or an unmake. It is searched instead when the evaluator
// cannot score its move without making it, when its stand-pat score does not reach its beta,
// or when one of its nodes would read the clock.
template <Colour Us, bool kWatched>
PEL_ALWAYS_INLINE AlphaBetaNegamaxSearcher::ChildScore AlphaBetaNegamaxSearcher::scoreChild(const Board& b, Move m,
                                                                                            std::int32_t e,
                                                                                            std::int32_t alpha,
                                                                                            Leaves leaves) {
    std::int32_t after;
    if (!zivEvaluator().evaluateAfter(b, m, Us, e, after)) {
        if (!b.takesLastKing(m)) return {Child::Search, 0};
        // The child finds its king gone before anything else (before the clock too), below a
        // full-width node as well.
        enterChild(1);
        return {Child::Scored, kingLoss(ply + 1)};
    }
    // While the clock is watched, a child that would read it is searched, so that the clock is
    // read at the same nodes.
    if (kWatched && nextNodesReadClock(leaves.nodes)) return {Child::SearchPrechecked, after};
    // The child's stand-pat score is -stand: it returns at once when that reaches its beta, -alpha.
    const std::int32_t stand = Us == WHITE ? after : -after;
    if (!leaves.standsPat && stand > alpha) return {Child::SearchPrechecked, after};
    enterChild(leaves.nodes);
    return {Child::Scored, stand};
}

void AlphaBetaNegamaxSearcher::search(Board& board, ScoredMoveList& list, int depth) {
    ply = 1;
    pvLength[1] = 1;
    // gui: the slots of the plies not reached stay negative (report's deepest ply).
    if (gui) std::fill(pvLength + 2, pvLength + PV_SIZE, -1);
    nodes = 0;
    recentNodes = 0;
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
        // gui: the move now searched, once the search has run a second on the wall clock.
        if (gui && std::chrono::steady_clock::now() - searchWallStart >= std::chrono::seconds(1))
            output->printCurrentMove(depth, formatPureCoordinates(e.move).c_str(), rootIndex + 1);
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

    output->printAnalysed(nodes);
    printSummary();
    if (bestEntry) bestEntry->score += 1;
}

void AlphaBetaNegamaxSearcher::postPV(const Board& board, std::int32_t score, int depth) {
    postLine(board, pv[1] + 1, pvLength[1] - 1, score, depth);
}

void AlphaBetaNegamaxSearcher::postLine(const Board& board, const Move* line, int count, std::int32_t score,
                                        int depth) {
    Board copy(board);
    std::size_t used = 0;
    pvText[0] = '\0';
    for (int i = 0; i < count; ++i) {
        const Move m = line[i];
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
        output->printReport(r);
        return;
    }
    const int centiseconds = static_cast<int>(static_cast<double>(ticksSince(startTime)) * 1e-6 * 100);
    output->printThinking(depth, score, centiseconds, nodes, pvText);
}

}  // namespace pel
