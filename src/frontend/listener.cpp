#include "frontend/listener.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/console.h"
#include "frontend/engine.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "notation/parser.h"
#include "search/searcher.h"

namespace pel {

namespace {

// The command word of a line as the interpreter splits it: spaces separate, a zero byte ends.
std::string commandWord(const std::string& line) {
    const char* p = line.c_str();
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    return std::string(p, static_cast<std::size_t>(end - p));
}

// What a line does during the running search: its command's rule. A word of no row, ignored
// between searches, waits; while pondering (the user's turn) it is dropped at once instead.
CommandInterpreter::During ruleOf(const CommandInterpreter& interpreter, const std::string& line, bool pondering) {
    const CommandInterpreter::Command* command = CommandInterpreter::find(interpreter.protocol,
                                                                          commandWord(line).c_str());
    if (!command) return pondering ? CommandInterpreter::DROPPED : CommandInterpreter::WAITS;
    if (interpreter.analyzing) return command->analysing;
    return pondering ? command->pondering : command->searching;
}

[[noreturn]] void endProcess() {
    std::fflush(stdout);
    std::exit(0);
}

// A flood is read on, this many reads at a time, so that a line behind it is still heard.
constexpr int kFloodReads = 16;

}  // namespace

Listener::Listener(Game& g, int fd, std::size_t limit) : game(g), input(Engine::kCommandBufferSize - 1, fd, limit) {}

void Listener::searchStarts() {
    stop = false;
    abandon = false;
    seen = 0;
    searchAhead = false;
    lastPoll = std::chrono::steady_clock::time_point{};
}

bool Listener::stopRequested() {
    if (stop || abandon) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll < std::chrono::milliseconds(1)) return false;
    lastPoll = now;
    input.poll();
    scan();
    for (int i = 0; i < kFloodReads && input.full() && !stop && !abandon && input.pollOnce(); ++i) scan();
    return stop || abandon;
}

void Listener::waitForStop() {
    scan();
    // A go that arrives first starts the next search: the stop after it is that search's. A
    // ponder search ends its wait on ponderhit (xboard: the user's move, or a line that ends it).
    while (!stop && !abandon && !searchAhead && !ponderHit) {
        input.wait();
        scan();
    }
}

void Listener::ponderStarts(float seconds, bool fixedTime) {
    pondering = true;
    ponderHit = false;
    ponderSeconds = seconds;
    ponderFixed = fixedTime;
}

bool Listener::nextLine(std::string& line) {
    while (input.empty()) {
        if (input.ended()) return false;
        input.wait();
    }
    line = input.take();
    return true;
}

bool Listener::nothingWaiting() {
    input.poll();
    return input.empty() && !input.ended();
}

bool Listener::act(During rule, bool inOrder, std::string& line) {
    using C = CommandInterpreter;
    switch (rule) {
        case C::WAITS:
        case C::STARTS: return false;
        case C::QUITS: endProcess();
        case C::ANSWERED: game.interpreter->execute(&line[0]); return true;
        case C::IN_ORDER:
            if (inOrder) game.interpreter->execute(&line[0]);
            return inOrder;
        case C::PROGRESS:
            if (inOrder) game.interpreter->printProgress();
            return inOrder;
        case C::DROPPED: return true;
        case C::STOPS:
            if (stop) return false;  // a second one waits for the next search
            stop = true;
            return true;
        case C::MOVES_NOW:
            if (searchAhead) return false;
            stop = true;
            return true;
        case C::PONDERHIT:
            if (!pondering || ponderHit || searchAhead) return false;
            // The pondered move was played: the search goes on as the search of this move.
            ponderHit = true;
            game.searcher->restartClock(ponderSeconds, ponderFixed);
            return true;
        case C::HIT_MISS:
            if (!abandon && game.interpreter->ponderHit(line)) {
                ponderHit = true;
                return true;
            }
            abandon = true;  // another move: played once the expected reply has been taken back
            return false;
        case C::ABANDONS:
            // Carried out once the search has ended; an analysis then resumes.
            if (!searchAhead) abandon = true;
            return false;
    }
    return false;
}

void Listener::scan() {
    CommandInterpreter& interpreter = *game.interpreter;
    input.sift(seen, [&](std::string& line, bool full) {
        const During rule = ruleOf(interpreter, line, pondering && !ponderHit);
        // An answer now keeps the order: every line before it has been carried out, or, in
        // analysis, none of them changes what the answer depends on (those end the pass).
        const bool inOrder = seen == 0 || (interpreter.analyzing && !abandon);
        if (act(rule, inOrder, line)) return true;
        if (full && !stop && !abandon) return true;  // a flood: dropped
        if (rule == CommandInterpreter::STARTS) searchAhead = true;
        ++seen;
        return false;
    });
    // The end of input ends the search as stop does (in analysis, as a command does); the lines
    // that wait are still carried out, and then the process ends as on quit.
    if (input.ended()) {
        if (interpreter.analyzing) abandon = true;
        else stop = true;
    }
}

}  // namespace pel
