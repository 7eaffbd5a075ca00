#include "frontend/game.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "board/console.h"
#include "book/book.h"
#include "eval/evaluator.h"
#include "frontend/interpreter.h"
#include "frontend/listener.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "search/processclock.h"
#include "search/searcher.h"

namespace pel {

namespace {

void appendHexLine(std::string& out, Move m) {
    char line[16];
    std::snprintf(line, sizeof line, "%x\n", static_cast<unsigned>(m));
    out += line;
}

}  // namespace

Game::Game()
    : board(std::make_unique<Board>()), interpreter(std::make_unique<CommandInterpreter>(this)),
      book(std::make_unique<OpeningBook>(interpreter.get())),
      searcher(std::make_unique<AlphaBetaNegamaxSearcher>(interpreter.get(), evaluator, AttackTables::instance())) {}

Game::~Game() = default;

void Game::newGame() {
    ++games;
    levelRandom.seed(levelSeed ^ (0x9E3779B97F4A7C15ull * games));
}

bool Game::userMove(const char* text) {
    const Move m = parser.parse(text, *board);
    MoveList list;
    generateMoves(*searcher->attackTables, *board, list);
    const bool accepted = std::find(list.begin(), list.end(), m) != list.end();
    if (accepted) {
        if (bookEnabled) book->addMove(m);
        board->doMove(m);
        played.push_back(m);
        return true;
    }
    board->show();
    printOut("usermove:%x\n", static_cast<unsigned>(m));
    std::string moves = "possiblemoves:\n";
    for (Move g : list) appendHexLine(moves, g);
    writeOut(moves);
    return false;
}

void Game::setPosition(const char* fen) {
    board = std::make_unique<Board>();
    board->setPositionWithString(fen);
    played.clear();
}

bool Game::undoMove() {
    if (played.empty()) return false;
    board->undoMove(played.back());
    played.pop_back();
    return true;
}

bool Game::isStartPosition() const {
    const Board start;
    return *board == start;
}

void Game::showMoves() {
    std::string out = "Legal moves:\n";
    MoveList list;
    generateMoves(*searcher->attackTables, *board, list);
    for (Move m : list) {
        const Board before(*board);
        board->doMove(m);
        const bool legal = legalAfterMove(*searcher->attackTables, *board);
        board->undoMove(m);
        if (legal) out += parser.format(m, before) + '\n';
    }
    writeOut(out);
}

std::string Game::moveText(Move m, const Board& before) {
    return options.stdMoves ? formatPureCoordinates(m) : parser.format(m, before);
}

std::string Game::think(float seconds) {
    SearchLimits limits;
    limits.seconds = seconds;
    return think(limits, true, true);
}

std::string Game::think(const SearchLimits& limits, bool useBook, bool useLevel) {
    Move m = 0;
    expectedReply = 0;
    // A book line can disagree with the game (set-up from another position, book switched
    // on mid-game, a line read from the wrong place): the book offers only legal moves here.
    if (useBook && bookEnabled && book->chooseBookMove(board.get())) m = book->parseNextMove();
    const bool searched = !m;
    if (!m) {
        m = search(limits, useLevel);
        if (listener && listener->abandoned()) return std::string();
    }
    return play(m, searched);
}

Move Game::search(const SearchLimits& limits, bool useLevel) {
    SearchLimits level = limits;
    if (useLevel) {
        level.level = levelLimits(strength());
        level.random = &levelRandom;
    }
    searcher->gui = options.gui;
    searcher->useTime = options.gui || options.safeTime;
    if (options.safeTime) searcher->setHardDeadline(true, limits.seconds);
    if (listener) listener->searchStarts();
    const Move m = searcher->chooseMove(*board, level);
    searcher->setHardDeadline(false, 0);
    return m;
}

std::string Game::play(Move m, bool searched) {
    expectedReply = 0;
    if (!m) return std::string();
    std::string text = moveText(m, *board);
    if (bookEnabled) book->addMove(m);
    board->doMove(m);
    played.push_back(m);
    const std::vector<Move>& line = searcher->bestLine();
    if (options.gui && searched && line.size() >= 2 && line[0] == m) {
        expectedReply = line[1];
        expectedAfter = *board;
    }
    return text;
}

bool Game::hasLegalMove() {
    MoveList list;
    generateMoves(*searcher->attackTables, *board, list);
    return std::any_of(list.begin(), list.end(), [&](Move m) {
        board->doMove(m);
        const bool legal = legalAfterMove(*searcher->attackTables, *board);
        board->undoMove(m);
        return legal;
    });
}

Move Game::hint() {
    if (ponderReply) return ponderReply;
    if (expectedReply && *board == expectedAfter && isLegalMove(*board, expectedReply, *searcher->attackTables))
        return expectedReply;
    // A short search (the passes of depth 1 to 3), which reads no input and prints no line of
    // thought: only its passes' counts.
    SearchLimits limits;
    limits.seconds = 0;
    limits.verdict = false;
    SearchMonitor* monitor = searcher->monitor;
    const bool post = searcher->post;
    searcher->monitor = nullptr;
    searcher->post = false;
    const Move m = searcher->chooseMove(*board, limits);
    searcher->monitor = monitor;
    searcher->post = post;
    return m;
}

void Game::benchmark() {
    static const char* const positions[3] = {"1k1r4/1pp4p/2n5/P6R/2R1p1r1/2P2p2/1PP2B1P/4K3 b - - bm e4",
                                             "2krr3/pppb1ppp/3b4/3q4/3P3n/2P2N1P/PP2B1P1/R1BQ1RK1 b - - bm Nxg2",
                                             "r4rk1/5p2/1n4pQ/2p5/p5P1/P4N2/1qb1BP1P/R3R1K1 w - - bm Ra2"};
    static const char* const headings[3] = {"Position 1/3 : 1k1r4/1pp4p/2n5/P6R/2R1p1r1/2P2p2/1PP2B1P/4K3 b",
                                            "Position 2/3 : 2krr3/pppb1ppp/3b4/3q4/3P3n/2P2N1P/PP2B1P1/R1BQ1RK1 b",
                                            "Position 3/3 : r4rk1/5p2/1n4pQ/2p5/p5P1/P4N2/1qb1BP1P/R3R1K1 w"};
    writeOut("Pellandor benchmarking:\n");
    Board boards[3];
    for (int i = 0; i < 3; ++i) boards[i].setPositionWithString(positions[i]);
    // The benchmark is the specified search whatever the switches: the same counts everywhere.
    const bool gui = searcher->gui;
    searcher->gui = false;
    const std::clock_t t0 = processClock();
    long long total = 0;
    for (int i = 0; i < 3; ++i) {
        printOut("%s\n", headings[i]);
        searcher->chooseMoveFixedDepth(boards[i]);
        total += searcher->nodes;
    }
    searcher->gui = gui;
    const float seconds = static_cast<float>(static_cast<double>(ticksSince(t0)) * 0.000001);
    printOut("Benchmark completed in  : %g seconds\n", static_cast<double>(seconds));
    // A clock coarser than the run measures 0: report the speed as unbounded, as the search does.
    long long speed;
    if (seconds > 0) {
        const float quotient = static_cast<float>(total) / seconds;
        speed = quotient >= 2147483647.0f ? 2147483647LL : static_cast<long long>(quotient);
    } else {
        speed = total == 0 ? 0 : 2147483647LL;
    }
    printOut("Average searching speed : %lld nodes/second\n", speed);
}

namespace {

// Time the engine may think when `remaining` seconds are on its clock: a tenth of a second and
// a twentieth of the clock stay for the replies to cross the pipe and for the GUI's own count.
float clockCap(float remaining) { return remaining - 0.1f - remaining / 20.0f; }

// The search stops at the allowance itself: end a little before it, so that the move reaches
// the GUI inside the seconds it was given.
float withMargin(float allowance) { return std::max(0.0f, allowance - 0.05f - allowance / 20.0f); }

// The allowance for `seconds`, with the margin, capped by the clock (`remaining` < 0: none) and,
// where no new time comes at the end of a period, by a tenth of it and the increment.
float cappedAllowance(float seconds, float remaining, bool suddenDeath, float increment) {
    if (remaining < 0) return withMargin(seconds);
    // Without new time at the end of a period (sudden death, increment), the move count restarts
    // with the same clock: never more than a tenth of it and the increment.
    if (suddenDeath) seconds = std::min(seconds, remaining / 10.0f + increment);
    return std::max(0.0f, std::min(withMargin(seconds), clockCap(remaining)));
}

}  // namespace

float Game::safeAllowance(float seconds) const {
    const TimeControl& tc = timeControl;
    const float remaining = tc.lastClock >= 0 ? static_cast<float>(tc.lastClock) / 100.0f : -1.0f;
    return cappedAllowance(seconds, remaining, tc.mode == CLOCK_LEVEL && !tc.periodic,
                           static_cast<float>(tc.increment));
}

float Game::clockAllowance(int seconds) const {
    const TimeControl& tc = timeControl;
    if (tc.mode != CLOCK_LEVEL || tc.lastClock < 0) return safeAllowance(static_cast<float>(seconds));
    // The shares of the whole-second rule, kept in fractions: 2.5 times the time left over the
    // moves left, 5/3 for the last nine, plus the increment.
    const float remaining = static_cast<float>(tc.lastClock) / 100.0f;
    const int moves = tc.movesLeft > 0 ? tc.movesLeft : 39;
    const float share = remaining * (tc.movesLeft > 9 ? 2.5f : 5.0f / 3.0f) / static_cast<float>(moves);
    const float increment = std::max(0.0f, tc.exactIncrement);
    return cappedAllowance(share + increment, remaining, !tc.periodic, increment);
}

float Game::uciAllowance(const UciClock& c) const {
    if (c.movetime >= 0) return withMargin(static_cast<float>(c.movetime) / 1000.0f);
    const bool white = board->whiteToMove();
    const int left = white ? c.wtime : c.btime;
    const int inc = std::max(0, white ? c.winc : c.binc);
    if (left < 0) return 10.0f;
    const float remaining = static_cast<float>(left) / 1000.0f;
    const int moves = c.movestogo > 0 ? c.movestogo : 40;
    // As with xboard's clock: 2.5 times the remaining time over the moves left, 5/3 for the last nine.
    const float scaled = remaining * (moves > 9 ? 2.5f : 5.0f / 3.0f);
    const float increment = static_cast<float>(inc) / 1000.0f;
    return cappedAllowance(scaled / static_cast<float>(moves) + increment, remaining, c.movestogo <= 0, increment);
}

}  // namespace pel
