// libFuzzer target: arbitrary input fed line by line through the command interpreter, as the
// command loop of the program does, with every long-lived object built as at start-up.
//
// An optional first line "#! ARG..." is read as the command line (-book, -stdmoves, -safetime,
// -listen).
// Two things the harness must keep bounded:
//  - quit ends the process: it ends the input here instead;
//  - searches: xboard go, analyze and usermove reply with a fixed 0-second budget (depths 1-3);
//    a UCI go is given "movetime 0" under -safetime, which ends after depth 3; benchmark, a
//    fixed workload that reads nothing from the input, is skipped. Depths 1-3 are slow only in
//    positions crowded with sliding pieces (thirty queens take seconds under the sanitizers), so
//    a search runs only with at most 12 bishops, rooks and queens on the board, and at most
//    8 searches run per input; past that, go and analyze are skipped like benchmark and a
//    usermove is played as in force mode.
// Beyond the interpreter's own parsing, every word of a line is also read by both move parsers
// against the current position; a word that reads as a generated move must format and read back
// to the same move word.
//
// With -listen among the arguments the input is the engine's standard input, read through the
// listener from a pipe as the -listen command loop reads it: the harness writes the input into
// the pipe a line at a time whenever no line waits, and each time a search asks whether to stop
// (a line, then 512-byte pieces), so that lines arrive during searches and analysis; once it is
// all written the pipe is closed,
// and the end of input ends every search that follows. The input ends before its first quit line
// that fits the command buffer (during a search quit ends the process at once); a longer one is
// fed, and must be dropped. The listener's queue gets a small limit, so that floods are dropped.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/random.h"
#include "book/book.h"
#include "frontend/engine.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "frontend/listener.h"
#include "frontend/options.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/parser.h"
#include "search/level.h"
#include "search/searcher.h"

using namespace pel;

namespace {

constexpr std::size_t kBufferSize = 16384;  // the command buffer of the program
constexpr int kMaxSliders = 12;
constexpr int kMaxSearches = 8;
constexpr std::size_t kListenLimit = 2048;  // what the listener's waiting lines may cost
constexpr std::size_t kPiece = 512;         // the most written into the pipe at a time
constexpr int kLineFeeds = 16;              // searches are fed a line at a time this often

Game* game = nullptr;
SANMoveParser* san = nullptr;
int searchesLeft = 0;

void build() {
    static Game g;
    static SANMoveParser s;
    game = &g;
    san = &s;
}

// The state of a freshly started program.
void resetGame() {
    bookEnabled = false;
    game->options = Options();
    game->timeControl = TimeControl();
    game->timeControl.setSecondsPerMove(10);
    game->setPosition(START_POSITION);
    game->book->reset();
    game->interpreter->protocol = PROTOCOL_XBOARD;
    game->interpreter->forceMode = false;
    game->interpreter->analyzing = game->interpreter->analysisDue = false;
    game->listener = nullptr;
    game->searcher->monitor = nullptr;
    game->searcher->post = true;
    game->searcher->useQuiescence = true;
    game->searcher->pureCoordinates = false;
    game->searcher->gui = false;
    game->searcher->useTime = false;
    game->depthLimit = 0;
    game->skill = MAX_SKILL;
    game->limitStrength = false;
    game->elo = maximumElo();
    game->levelSeed = 0;
    game->games = 0;
    game->newGame();
    game->expectedReply = 0;
    searchesLeft = kMaxSearches;
    seedRandom(1);
}

std::vector<std::string> words(const char* text) {
    std::vector<std::string> out;
    const char* p = text;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) return out;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        out.emplace_back(start, p);
    }
}

int sliders(const Board& b) {
    const U64 s = b.pieces[W_BISHOP] | b.pieces[W_ROOK] | b.pieces[W_QUEEN] | b.pieces[B_BISHOP] | b.pieces[B_ROOK] |
                  b.pieces[B_QUEEN];
    return __builtin_popcountll(s);
}

bool generated(const Board& b, Move m) {
    MoveList list;
    generateMoves(*game->searcher->attackTables, b, list);
    return std::find(list.begin(), list.end(), m) != list.end();
}

void readWithParsers(const char* text) {
    const Board& b = *game->board;
    for (const std::string& w : words(text)) {
        const Move can = game->parser.parse(w.c_str(), b);
        if (generated(b, can)) {
            (void)game->parser.format(can, b);
            const std::string pure = formatPureCoordinates(can);
            if (pure.size() >= 4 && game->parser.parse(pure.c_str(), b) != can) {
                std::fprintf(stderr, "coordinate text %s of %s does not read back\n", pure.c_str(), w.c_str());
                std::abort();
            }
        }
        const Move s = san->parse(w.c_str(), b);
        if (s != 0 && generated(b, s)) {
            const std::string text2 = san->format(s, b);
            if (san->parse(text2.c_str(), b) != s) {
                std::fprintf(stderr, "SAN %s of %s does not read back\n", text2.c_str(), w.c_str());
                std::abort();
            }
        }
    }
}

// Runs one line as the command loop would; false when it was quit.
bool runLine(std::string line) {
    // Like the command buffer, the interpreter sees the line up to its first zero byte.
    const std::size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    const std::vector<std::string> w = words(line.c_str());
    const std::string cmd = w.empty() ? std::string() : w[0];
    if (cmd == "quit") return false;
    if (cmd == "benchmark") return true;
    readWithParsers(line.c_str());

    CommandInterpreter& in = *game->interpreter;
    const bool xboard = in.protocol == PROTOCOL_XBOARD;
    const bool userMove = xboard && cmd == "usermove";
    // With -listen, analyze only marks the position for the analysis that the loop runs.
    const bool analyzeNow = cmd == "analyze" && game->listener == nullptr;
    const bool xboardSearch = xboard && (cmd == "go" || analyzeNow || (userMove && !in.forceMode));
    const bool uciGo = !xboard && cmd == "go";
    bool forcedForBudget = false;
    if (xboardSearch || uciGo) {
        if (searchesLeft == 0 || sliders(*game->board) > kMaxSliders) {
            if (!userMove) return true;
            // The move is still played, without the reply.
            in.forceMode = forcedForBudget = true;
        } else {
            --searchesLeft;
        }
    }
    const TimeControl saved = game->timeControl;
    const bool savedSafe = game->options.safeTime;
    if (xboardSearch) {
        // The seconds arithmetic still runs on the real clock settings, on a copy.
        TimeControl probe = saved;
        (void)probe.secondsForMove();
        game->timeControl.setSecondsPerMove(0);
    } else if (uciGo) {
        game->options.safeTime = true;
        line += " movetime 0 movetime 0";  // one whole pair whatever the line ends with
    }
    // An exact-size copy, so that reading past the terminating zero is caught.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    in.execute(buffer.data());
    if (forcedForBudget) in.forceMode = false;
    if (xboardSearch) game->timeControl = saved;
    if (uciGo) game->options.safeTime = savedSafe;
    return true;
}

// The rest of the input as standard input, written into a pipe that the listener reads.
// A command that waits for input of its own (go infinite or go ponder whose search ended by
// itself) would wait for good: once the engine has neither asked for input nor taken a line
// for kStuck, a watchdog writes what is left and closes the pipe.
class Feed final : public SearchMonitor {
public:
    Feed(std::string text, Listener* listener, int writeEnd)
        : text(std::move(text)), listener(listener), fd(writeEnd), watchdog([this] { watch(); }) {}
    ~Feed() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            close();
        }
        woken.notify_one();
        watchdog.join();
    }

    // Writes the next line (or kPiece bytes of it; the whole piece when `whole`), as much as the
    // pipe takes; closes it once all is written. False once it is closed.
    bool feed(bool whole = false) {
        std::lock_guard<std::mutex> lock(mutex);
        ++progress;
        if (fd < 0) return false;
        std::size_t n = std::min(kPiece, text.size() - pos);
        const std::size_t nl = text.find('\n', pos);
        if (!whole && nl != std::string::npos) n = std::min(n, nl + 1 - pos);
        if (n > 0) {
            const ssize_t w = ::write(fd, text.data() + pos, n);
            if (w > 0) pos += static_cast<std::size_t>(w);
            else if (w < 0 && errno != EAGAIN && errno != EINTR) std::abort();
        }
        if (pos == text.size()) close();
        return true;
    }
    // Writes what the pipe takes and closes it: the rest of the input is lost.
    void end() {
        std::lock_guard<std::mutex> lock(mutex);
        endLocked();
    }
    // The engine goes on without input.
    void tick() {
        std::lock_guard<std::mutex> lock(mutex);
        ++progress;
    }
    // Input arrives while the search runs: a line at a time, then in pieces, so that a search
    // that nothing stops ends soon at the end of input.
    bool stopRequested() override {
        feed(lineFeeds == 0);
        if (lineFeeds > 0) --lineFeeds;
        return listener->stopRequested();
    }

private:
    static constexpr std::chrono::milliseconds kStuck{250};

    void endLocked() {
        while (fd >= 0 && pos < text.size()) {
            const ssize_t w = ::write(fd, text.data() + pos, text.size() - pos);
            if (w <= 0) break;
            pos += static_cast<std::size_t>(w);
        }
        close();
    }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    void watch() {
        std::unique_lock<std::mutex> lock(mutex);
        unsigned long seen = progress;
        while (!done && fd >= 0) {
            woken.wait_for(lock, kStuck);
            if (!done && progress == seen) endLocked();
            seen = progress;
        }
    }

    std::string text;
    std::size_t pos = 0;
    int lineFeeds = kLineFeeds;
    Listener* listener;
    std::mutex mutex;  // guards everything below and the writing
    std::condition_variable woken;
    unsigned long progress = 0;
    bool done = false;
    int fd;
    std::thread watchdog;  // last: started once the rest is set
};

// No legal move: a search ends by itself at once (a go infinite then waits for its stop); the
// input is written out before it, sparing the watchdog's wait.
bool noLegalMove(Board& b) {
    MoveList list;
    const AttackTables& tables = *game->searcher->attackTables;
    generateMoves(tables, b, list);
    for (Move m : list)
        if (Game::isLegalMove(b, m, tables)) return false;
    return true;
}

// The -listen command loop over `text`.
void runListening(std::string text) {
    // The input ends before its first quit that the listener would act on.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string::npos ? text.size() : nl;
        const std::string line(text, start, end - start);
        const std::vector<std::string> w = words(line.substr(0, line.find('\0')).c_str());
        if (end - start < kBufferSize && !w.empty() && w[0] == "quit") {
            text.resize(start);
            break;
        }
        start = end + 1;
    }
    int fds[2];
    if (pipe(fds) != 0 || fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0) std::abort();
    {
        Listener listener(*game, fds[0], kListenLimit);
        Feed feed(std::move(text), &listener, fds[1]);
        game->listener = &listener;
        game->searcher->monitor = &feed;
        CommandInterpreter& in = *game->interpreter;
        std::string line;
        for (;;) {
            if (in.analysisDue && listener.nothingWaiting()) {
                if (searchesLeft == 0) {
                    in.analysisDue = false;  // past the budget, like a skipped go
                } else {
                    --searchesLeft;
                    in.analyze();
                }
                continue;
            }
            while (listener.nothingWaiting() && feed.feed()) {
            }
            if (!listener.nextLine(line)) break;
            feed.tick();
            if (in.protocol == PROTOCOL_UCI && noLegalMove(*game->board)) feed.end();
            runLine(line);
        }
        game->listener = nullptr;
        game->searcher->monitor = nullptr;
    }
    ::close(fds[0]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The engine's output is not checked here; the sanitizers and the read-back checks are.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    build();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetGame();
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t pos = 0;
    bool first = true;
    while (pos < size) {
        if (game->options.listen) {
            runListening(std::string(text + pos, size - pos));
            break;
        }
        const char* nl = static_cast<const char*>(std::memchr(text + pos, '\n', size - pos));
        const std::size_t end = nl ? static_cast<std::size_t>(nl - text) : size;
        std::string line(text + pos, end - pos);
        pos = end + 1;
        if (line.size() >= kBufferSize) continue;  // too long for the buffer: dropped whole
        if (first && line.compare(0, 2, "#!") == 0) {
            std::vector<std::string> args = words(line.c_str() + 2);
            std::vector<char*> argv{const_cast<char*>("pellandor")};
            for (std::string& a : args) argv.push_back(&a[0]);
            applyCommandLine(*game, static_cast<int>(argv.size()), argv.data());
            first = false;
            continue;
        }
        first = false;
        if (!runLine(line)) break;
    }
    return 0;
}
