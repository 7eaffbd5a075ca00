// The -listen mode: standard input read while a search runs. A line that must act at once is
// answered or ends the search; every other line waits, in order, until the search has ended.
// Under a flood, once the waiting lines cost the input's limit, the lines that arrive after them
// and would only wait are dropped, until one ends the search: the lines answered at once and
// those that end the search are never dropped, and neither is any line after them.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>

#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "search/search_monitor.h"

namespace pel {

class Game;

class Listener final : public SearchMonitor {
public:
    // Reads file descriptor `fd` (standard input: 0); `limit` bounds what waiting lines cost.
    explicit Listener(Game& game, int fd = 0, std::size_t limit = LineInput::kDefaultLimit);

    // Polls the input at most once a millisecond; true once the running search must end.
    bool stopRequested() override;

    // A search begins: nothing has stopped it yet, and waiting lines are looked at again.
    void searchStarts();
    // After a search: a command ended it with no move to play (xboard force, new, result;
    // anything but a progress request during analysis).
    bool abandoned() const { return abandon; }
    // After a search: ended by stop or move now, or abandoned.
    bool stopped() const { return stop || abandon; }
    // For go infinite or go ponder whose search has ended by itself: answers the input until
    // stop (or ponderhit) arrives; xboard pondering: until the user's move or a line ending it.
    void waitForStop();
    // go ponder: until ponderhit the search has no time limit; ponderhit gives it `seconds` from
    // then on (fixedTime as in SearchLimits). Until then the lines follow their pondering rules.
    void ponderStarts(float seconds, bool fixedTime);
    void ponderEnds() { pondering = false; }
    // After a ponder search: its move was played (ponderhit, or xboard's expected reply).
    bool ponderHitSeen() const { return ponderHit; }

    // The next line to carry out, waiting for one; false at the end of input.
    bool nextLine(std::string& line);
    // No line waits, after a look at the input.
    bool nothingWaiting();

private:
    using During = CommandInterpreter::During;
    // Looks at the lines not yet seen during this search, each by its command's row; quit ends
    // the process.
    void scan();
    // Does what `rule` asks of a line now; true when that answers it (the line is then removed).
    bool act(During rule, bool inOrder, std::string& line);

    Game& game;
    LineInput input;
    bool stop = false;
    bool abandon = false;
    bool pondering = false;  // a ponder search is running or waits for its bestmove (or move)
    bool ponderHit = false;
    float ponderSeconds = 0;
    bool ponderFixed = false;
    // Scan state: how many waiting lines have been seen (some line waits when this is not 0),
    // and whether one of them starts a search of its own (xboard: a later move now is then for
    // that search).
    std::size_t seen = 0;
    bool searchAhead = false;
    std::chrono::steady_clock::time_point lastPoll{};
};

}  // namespace pel
