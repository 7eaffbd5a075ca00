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

// In analysis, the commands that change the position or the mode: the pass is abandoned for
// them. Every other line waits until the analysis ends.
bool endsAnalysisPass(const std::string& word) {
    static const char* const words[] = {"usermove", "setboard", "new",    "undo",     "exit", "go",        "analyze",
                                        "force",    "uci",      "xboard", "protover", "show", "showmoves", "benchmark"};
    for (const char* w : words)
        if (word == w) return true;
    return false;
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
    // ponder search ends its wait on ponderhit too.
    while (!stop && !searchAhead && !ponderHit) {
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

void Listener::scan() {
    CommandInterpreter& interpreter = *game.interpreter;
    const bool uci = interpreter.protocol == PROTOCOL_UCI;
    input.sift(seen, [&](std::string& line, bool full) {
        const std::string word = commandWord(line);
        bool answered = false;
        // An answer now keeps the order: every line before it has been carried out, or, in
        // analysis, none of them changes what the answer depends on (those end the pass).
        const bool inOrder = seen == 0 || (interpreter.analyzing && !abandon);
        if (word == "quit") endProcess();
        if (uci) {
            if (word == "isready") {
                writeOut("readyok\n");
                answered = true;
            } else if (word == "stop" && !stop) {  // a second one waits for the next search
                stop = true;
                answered = true;
            } else if (word == "ponderhit" && pondering && !ponderHit && !searchAhead) {
                // The pondered move was played: the search goes on as the search of this move.
                ponderHit = true;
                game.searcher->restartClock(ponderSeconds, ponderFixed);
                answered = true;
            }
        } else if (inOrder && (word == "post" || word == "nopost" || (word == "ping" && interpreter.analyzing))) {
            // A ping while the engine thinks on its own move is answered after the move.
            interpreter.execute(&line[0]);
            answered = true;
        } else if (interpreter.analyzing) {
            if (word == "." && inOrder) {
                interpreter.printProgress();
                answered = true;
            } else if (word == "hint" || word == "bk") {
                answered = true;  // nothing to offer
            } else if (endsAnalysisPass(word)) {
                abandon = true;  // carried out once the search has ended; the analysis then resumes
            }
        } else if (!searchAhead) {
            if (word == "?") {
                stop = true;
                answered = true;
            } else if (word == "force" || word == "new" || word == "result") {
                abandon = true;
            }
        }
        if (answered) return true;
        if (full && !stop && !abandon) return true;  // a flood: dropped
        if (uci ? word == "go" : (word == "go" || word == "usermove" || word == "analyze")) searchAhead = true;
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
