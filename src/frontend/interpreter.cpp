#include "frontend/interpreter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <vector>

#include "board/console.h"
#include "book/book.h"
#include "frontend/game.h"
#include "frontend/listener.h"
#include "search/level.h"
#include "search/searcher.h"

namespace pel {

const char* const VERSION_TEXT = "4.12 QZ";
const char* const AUTHORS_TEXT = "the Pellandor authors";

namespace {

struct FoldTable {
    unsigned char v[256];
    constexpr FoldTable() : v() {
        for (int i = 0; i < 256; ++i) {
            const bool upper = (i >= 0x41 && i <= 0x5A) || (i >= 0xC1 && i <= 0xC4) || (i >= 0xC6 && i <= 0xDA);
            v[i] = static_cast<unsigned char>(upper ? i + 0x20 : i);
        }
    }
};
constexpr FoldTable kFold{};

void printLine(const std::string& text) { writeOut(text + '\n'); }

// Next space-separated word, terminated in place; nullptr when the line has no more.
char* nextWord(char*& cursor) {
    while (*cursor == ' ') ++cursor;
    if (!*cursor) return nullptr;
    char* word = cursor;
    while (*cursor && *cursor != ' ') ++cursor;
    if (*cursor) *cursor++ = '\0';
    return word;
}

// The rest of the line, not split, without its leading spaces.
char* restOfLine(char*& cursor) {
    while (*cursor == ' ') ++cursor;
    return cursor;
}

}  // namespace

#define PEL_FOLD_ROW(r) \
    kFold.v[r], kFold.v[r + 1], kFold.v[r + 2], kFold.v[r + 3], kFold.v[r + 4], kFold.v[r + 5], kFold.v[r + 6], \
        kFold.v[r + 7]
const unsigned char fold_table[256] = {
    PEL_FOLD_ROW(0),   PEL_FOLD_ROW(8),   PEL_FOLD_ROW(16),  PEL_FOLD_ROW(24),  PEL_FOLD_ROW(32),  PEL_FOLD_ROW(40),
    PEL_FOLD_ROW(48),  PEL_FOLD_ROW(56),  PEL_FOLD_ROW(64),  PEL_FOLD_ROW(72),  PEL_FOLD_ROW(80),  PEL_FOLD_ROW(88),
    PEL_FOLD_ROW(96),  PEL_FOLD_ROW(104), PEL_FOLD_ROW(112), PEL_FOLD_ROW(120), PEL_FOLD_ROW(128), PEL_FOLD_ROW(136),
    PEL_FOLD_ROW(144), PEL_FOLD_ROW(152), PEL_FOLD_ROW(160), PEL_FOLD_ROW(168), PEL_FOLD_ROW(176), PEL_FOLD_ROW(184),
    PEL_FOLD_ROW(192), PEL_FOLD_ROW(200), PEL_FOLD_ROW(208), PEL_FOLD_ROW(216), PEL_FOLD_ROW(224), PEL_FOLD_ROW(232),
    PEL_FOLD_ROW(240), PEL_FOLD_ROW(248)};
#undef PEL_FOLD_ROW

int compareNoCase(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        const int fx = fold_table[*x], fy = fold_table[*y];
        if (fx != fy || *x == 0) return fx - fy;
    }
}

int readNumber(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

CommandInterpreter::CommandInterpreter(Game* g) : game(g) { enterXboardMode(); }

void CommandInterpreter::enterXboardMode() {
    protocol = PROTOCOL_XBOARD;
    forceMode = false;
    analyzing = analysisDue = false;
    printLine("feature done=0");
}

void CommandInterpreter::enterUciMode() {
    protocol = PROTOCOL_UCI;
    analyzing = analysisDue = false;
    printLine("id name Pellandor");
    printOut("id author %s\n", AUTHORS_TEXT);
    printLine("option name useInternalOpeningBook type check default false");
    if (game->options.gui) {
        printLine("option name Ponder type check default false");
        printOut("option name Skill Level type spin default %d min 0 max %d\n", game->skill, MAX_SKILL);
        printOut("option name UCI_LimitStrength type check default %s\n", game->limitStrength ? "true" : "false");
        printOut("option name UCI_Elo type spin default %d min %d max %d\n", game->elo, minimumElo(), maximumElo());
    }
    printLine("uciok");
}

void CommandInterpreter::printBookLine(const char* text) {
    if (protocol != PROTOCOL_UCI) return;
    if (!game->options.stdMoves) {
        printOut("info pv %s\n", text);
        return;
    }
    // Replay the SAN words from the start position and write them as plain moves.
    std::string out = "info pv ";
    Board replay;
    SANMoveParser& san = game->book->parser;
    std::string word;
    const std::size_t len = std::strlen(text);
    for (std::size_t i = 0; i <= len; ++i) {
        if (i < len && text[i] != ' ') {
            word += text[i];
            continue;
        }
        if (word.empty()) continue;
        const Move m = san.parse(word.c_str(), replay);
        word.clear();
        if (!game->isLegalMove(replay, m, san.attackTables())) break;
        out += formatPureCoordinates(m);
        out += ' ';
        replay.doMove(m);
    }
    if (len == 0 || text[len - 1] != ' ') {
        if (out.size() > 8 && out.back() == ' ') out.pop_back();
    }
    printLine(out);
}

void CommandInterpreter::printOutOfBook() { writeOut("--------------------\n"); }

void CommandInterpreter::printThinking(int depth, int score, int centiseconds, std::uint64_t nodes, const char* text) {
    if (protocol == PROTOCOL_UCI) {
        printOut("info depth %d score cp %d time %lld nodes %llu pv %s\n", depth, score,
                 static_cast<long long>(centiseconds) * 10, static_cast<unsigned long long>(nodes), text);
    } else {
        printOut("%i %i %i %llu %s\n", depth, score, centiseconds, static_cast<unsigned long long>(nodes), text);
    }
}

void CommandInterpreter::printAnalysed(std::uint64_t nodes) {
    printOut("Analysed:%llu\n", static_cast<unsigned long long>(nodes));
}

void CommandInterpreter::printSearchSummary(double seconds, int speed) {
    if (protocol == PROTOCOL_UCI) {
        const double ms = seconds * 1000;
        printOut("info time %lld nps %d\n", static_cast<long long>(ms), speed);
    } else {
        printOut("Search time: %g Speed: %d nodes/s.\n", seconds, speed);
    }
}

void CommandInterpreter::printMated() { writeOut("**pellandor mated**\n"); }

void CommandInterpreter::printResign() { writeOut("resign\n"); }

void CommandInterpreter::printReport(const SearchReport& r) {
    const unsigned long long nodes = r.nodes;
    const unsigned long long nps = r.milliseconds ? r.nodes * 1000 / r.milliseconds : 0;
    if (protocol == PROTOCOL_UCI) {
        char score[32] = "";
        if (r.pv) {
            if (r.mate) std::snprintf(score, sizeof score, " score mate %d", r.mate);
            else std::snprintf(score, sizeof score, " score cp %d", r.score);
        }
        printOut("info depth %d seldepth %d%s time %llu nodes %llu nps %llu%s%s\n", r.depth, r.selDepth, score,
                 static_cast<unsigned long long>(r.milliseconds), nodes, nps, r.pv ? " pv " : "", r.pv ? r.pv : "");
        return;
    }
    if (!r.pv) return;  // xboard asks for its progress line itself (".")
    // xboard's mate scores: 100000 + N for a mate in N moves, -100000 - N when mated.
    const long long score = r.mate > 0 ? 100000LL + r.mate : r.mate < 0 ? -100000LL + r.mate : r.score;
    printOut("%d %lld %llu %llu %s\n", r.depth, score, static_cast<unsigned long long>(r.milliseconds / 10), nodes,
             r.pv);
}

void CommandInterpreter::printCurrentMove(int depth, const char* move, int number) {
    if (protocol == PROTOCOL_UCI) printOut("info depth %d currmove %s currmovenumber %d\n", depth, move, number);
}

void CommandInterpreter::printProgress() {
    const AlphaBetaNegamaxSearcher::Progress p = game->searcher->progress();
    if (!p.depth) return;  // between searches there is nothing to report
    const std::string current = p.current ? formatPureCoordinates(p.current) : std::string();
    // -gui: time and nodes from the start of the analysis, so that the GUI's count only grows.
    const bool total = game->options.gui;
    printOut("stat01: %llu %llu %d %d %d %s\n",
             static_cast<unsigned long long>((total ? p.totalTicks : p.ticks) / 10000),
             static_cast<unsigned long long>(total ? p.totalNodes : p.nodes), p.depth,
             std::max(0, p.rootMoves - p.rootMove - 1), p.rootMoves, current.c_str());
}

bool CommandInterpreter::listening() const { return game->listener != nullptr; }

void CommandInterpreter::analyze() {
    analysisDue = false;
    Listener& listener = *game->listener;
    listener.searchStarts();
    SearchLimits limits;
    limits.seconds = std::numeric_limits<float>::infinity();
    limits.verdict = false;  // nothing is played in analysis
    game->searcher->chooseMove(*game->board, limits);
    // Ended by a command: the analysis goes on once the commands that wait have been carried out.
    if (listener.abandoned()) analysisDue = true;
}

SearchLimits CommandInterpreter::moveLimits() {
    const TimeControl& clock = game->timeControl;
    // Level mode: the clock's figures, then the seconds they give.
    if (clock.mode == CLOCK_LEVEL) printOut("tl %d ml %d ic %d\n", clock.timeLeft, clock.movesLeft, clock.increment);
    int seconds = clock.secondsForMove();
    SearchLimits limits;
    limits.seconds = static_cast<float>(seconds);
    if (game->options.safeTime) {
        limits.seconds = game->options.gui ? game->clockAllowance(seconds) : game->safeAllowance(limits.seconds);
        limits.fixedTime = game->timeControl.mode == CLOCK_FIXED;
        seconds = static_cast<int>(limits.seconds + 0.5f);
    }
    if (game->options.gui) limits.maxDepth = game->depthLimit;
    printOut("Searching during %d seconds.\n", seconds);
    return limits;
}

void CommandInterpreter::replyWithMove() {
    const std::string text = game->think(moveLimits(), true, true);
    if (text.empty()) return;  // no legal move: the verdict has been printed
    printOut("move %s\n", text.c_str());
    // Every ponder hit plays a move of its own, and the engine ponders on after it.
    while (ponder()) {
    }
}

// -gui, xboard hard: after the engine's move, the expected reply is made and the position after
// it searched as the engine's next move, without a time limit, until a line acts on the game.
// The expected reply from the user: the search goes on as that of the move, whose move is played
// and printed (true). Anything else: the reply is taken back before that line is carried out.
bool CommandInterpreter::ponder() {
    const Move reply = game->expectedReply;
    Board& board = *game->board;
    if (!ponderNext || !game->options.gui || !listening() || forceMode || analyzing || !reply ||
        !(board == game->expectedAfter) || !game->isLegalMove(board, reply, *game->searcher->attackTables))
        return false;
    board.doMove(reply);
    game->played.push_back(reply);
    if (!game->hasLegalMove()) {  // the reply ends the game: nothing to ponder on
        game->undoMove();
        return false;
    }
    Listener& listener = *game->listener;
    game->ponderReply = reply;
    listener.ponderStarts(0, false);  // the clock comes with the user's move
    SearchLimits limits;
    limits.seconds = std::numeric_limits<float>::infinity();
    limits.verdict = false;
    limits.maxDepth = game->depthLimit;
    const Move m = game->search(limits, true);
    // A search that ended by itself keeps its move until the user's.
    if (!listener.stopped()) listener.waitForStop();
    const bool hit = listener.ponderHitSeen();
    listener.ponderEnds();
    game->ponderReply = 0;
    if (!hit) {
        game->undoMove();
        return false;
    }
    if (listener.abandoned()) return false;  // a command ended the search of the move
    const std::string text = game->play(m, true);
    if (text.empty()) return false;
    printOut("move %s\n", text.c_str());
    return true;
}

bool CommandInterpreter::ponderHit(const std::string& line) {
    std::string words(line);
    char* cursor = &words[0];
    nextWord(cursor);  // usermove
    const char* move = nextWord(cursor);
    if (!move || !game->ponderReply || game->parser.parse(move, game->expectedAfter) != game->ponderReply) return false;
    printOut("user has moved:%s\n", move);
    if (bookEnabled) game->book->addMove(game->ponderReply);
    const SearchLimits limits = moveLimits();
    game->searcher->restartClock(limits.seconds, limits.fixedTime);
    return true;
}

void CommandInterpreter::hintCommand() {
    const Move m = game->hint();
    const Board& before = game->ponderReply ? game->expectedAfter : *game->board;
    if (m) printOut("Hint: %s\n", game->moveText(m, before).c_str());
}

// -gui: xboard's "option NAME=VALUE" for the options that protover announces.
void CommandInterpreter::xboardOption(const char* setting) {
    const char* equals = std::strchr(setting, '=');
    if (!equals) return;
    setOption(std::string(setting, static_cast<std::size_t>(equals - setting)).c_str(), equals + 1);
}

// -gui: the options of both protocols, by name (case as compareNoCase folds it).
void CommandInterpreter::setOption(const char* name, const char* value) {
    const auto is = [name](const char* option) { return compareNoCase(name, option) == 0; };
    const bool on = compareNoCase(value, "false") != 0 && compareNoCase(value, "0") != 0;
    if (is("Opening book") || is("useInternalOpeningBook")) bookEnabled = on;
    else if (is("Skill Level")) game->skill = std::min(MAX_SKILL, std::max(0, readNumber(value)));
    else if (is("UCI_LimitStrength")) game->limitStrength = on;
    else if (is("UCI_Elo")) game->elo = std::min(maximumElo(), std::max(minimumElo(), readNumber(value)));
}

void CommandInterpreter::userMoveCommand(char*& cursor) {
    const char* move = nextWord(cursor);
    if (!move) return;
    printOut("user has moved:%s\n", move);
    if (!game->userMove(move)) {
        printOut("Illegal move: %s\n", move);
        return;
    }
    if (analyzing) {
        analysisDue = true;  // analysis plays no reply
        return;
    }
    if (!forceMode) replyWithMove();
}

void CommandInterpreter::levelCommand(char*& cursor) {
    const char* mps = nextWord(cursor);
    const char* base = mps ? nextWord(cursor) : nullptr;
    if (!base) return;
    const char* inc = nextWord(cursor);
    const int moves = readNumber(mps);
    // BASE is minutes, or minutes:seconds; each part is read whole, whatever its length.
    long long seconds = 0;
    const char* colon = std::strchr(base, ':');
    if (colon) {
        const std::string minutes(base, static_cast<std::size_t>(colon - base));
        seconds = static_cast<long long>(readNumber(minutes.c_str())) * 60;
        if (colon[1]) seconds += readNumber(colon + 1);
    } else {
        seconds = static_cast<long long>(readNumber(base)) * 60;
    }
    if (seconds > INT_MAX) seconds = INT_MAX;
    if (seconds < INT_MIN) seconds = INT_MIN;
    game->timeControl.setLevel(moves, static_cast<int>(seconds), inc ? readNumber(inc) : 0);
    game->timeControl.exactIncrement = inc ? static_cast<float>(std::atof(inc)) : 0.0f;
}

void CommandInterpreter::setoptionCommand(char*& cursor) {
    if (game->options.gui) {
        // setoption name NAME... value VALUE: a name may have several words.
        if (!nextWord(cursor)) return;  // "name"
        std::string name;
        const char* w = nextWord(cursor);
        for (; w && std::strcmp(w, "value") != 0; w = nextWord(cursor))
            name += (name.empty() ? "" : " ") + std::string(w);
        const char* value = w ? nextWord(cursor) : nullptr;
        if (!name.empty()) setOption(name.c_str(), value ? value : "");
        return;
    }
    if (!nextWord(cursor)) return;  // "name"
    const char* name = nextWord(cursor);
    if (!name || compareNoCase(name, "useInternalOpeningBook") != 0) return;
    if (!nextWord(cursor)) return;  // "value"
    const char* value = nextWord(cursor);
    if (!value) return;
    bookEnabled = compareNoCase(value, "false") != 0;
}

void CommandInterpreter::positionCommand(char*& cursor) {
    const char* kind = nextWord(cursor);
    if (!kind) return;
    if (std::strcmp(kind, "startpos") == 0) {
        game->setPosition(START_POSITION);
        nextWord(cursor);
    } else if (std::strcmp(kind, "fen") == 0) {
        std::string fen;
        for (const char* w = nextWord(cursor); w && std::strcmp(w, "moves") != 0; w = nextWord(cursor)) {
            if (!fen.empty()) fen += ' ';
            fen += w;
        }
        if (fen.empty()) return;  // nothing to set up: keep the position
        game->setPosition(fen.c_str());
    } else if (std::strcmp(kind, "moves") != 0) {
        return;  // unknown form: the position stays as it is
    }
    if (game->isStartPosition()) game->book->reset();
    for (const char* w = nextWord(cursor); w; w = nextWord(cursor)) game->userMove(w);
}

namespace {

// UCI go's words: the clock, the limits, infinite, ponder and (-gui) searchmoves.
struct GoWords {
    UciClock clock;
    int depth = -1, nodes = -1;
    bool infinite = false, ponder = false;
    std::vector<Move> searchMoves;
};

GoWords readGoWords(Game& game, char*& cursor) {
    GoWords go;
    bool inSearchMoves = false;
    for (const char* w = nextWord(cursor); w; w = nextWord(cursor)) {
        if (!std::strcmp(w, "infinite") || !std::strcmp(w, "ponder")) {
            if (w[0] == 'i') go.infinite = true;
            else go.ponder = true;
            inSearchMoves = false;
            continue;
        }
        if (!std::strcmp(w, "searchmoves")) {
            inSearchMoves = game.options.gui;
            continue;
        }
        int* field = nullptr;
        if (!std::strcmp(w, "wtime")) field = &go.clock.wtime;
        else if (!std::strcmp(w, "btime")) field = &go.clock.btime;
        else if (!std::strcmp(w, "winc")) field = &go.clock.winc;
        else if (!std::strcmp(w, "binc")) field = &go.clock.binc;
        else if (!std::strcmp(w, "movestogo")) field = &go.clock.movestogo;
        else if (!std::strcmp(w, "movetime")) field = &go.clock.movetime;
        else if (!std::strcmp(w, "depth")) field = &go.depth;
        else if (!std::strcmp(w, "nodes")) field = &go.nodes;
        if (!field) {
            // -gui: the moves after searchmoves, as far as they are moves of the position.
            if (inSearchMoves) {
                const Move m = game.parser.parse(w, *game.board);
                if (game.isLegalMove(*game.board, m, AttackTables::instance())) go.searchMoves.push_back(m);
            }
            continue;
        }
        inSearchMoves = false;
        const char* v = nextWord(cursor);
        if (!v) break;
        *field = readNumber(v);
    }
    return go;
}

}  // namespace

void CommandInterpreter::uciGo(char*& cursor) {
    const GoWords go = readGoWords(*game, cursor);
    const UciClock& clock = go.clock;
    SearchLimits limits;
    limits.searchMoves = go.searchMoves;
    if (game->options.safeTime) {
        limits.seconds = game->uciAllowance(clock);
        limits.fixedTime = clock.movetime >= 0;
    }
    // -listen: infinite, depth and nodes ask for a search (no book move), bounded by the clock
    // only when -safetime reads one. A ponder search runs until ponderhit (then under the clock
    // of this go) or stop.
    const bool listen = listening();
    if (listen && go.ponder) game->listener->ponderStarts(limits.seconds, limits.fixedTime);
    const bool searchOnly = listen &&
                            (go.infinite || go.ponder || go.depth >= 0 || go.nodes >= 0 || !go.searchMoves.empty());
    if (searchOnly) {
        const bool clocked = game->options.safeTime && (clock.wtime >= 0 || clock.btime >= 0 || clock.movetime >= 0);
        if (go.infinite || go.ponder || !clocked) limits.seconds = std::numeric_limits<float>::infinity();
        if (!go.infinite && go.depth >= 0) limits.maxDepth = std::max(1, go.depth);
        if (!go.infinite && go.nodes >= 0) limits.maxNodes = static_cast<std::uint64_t>(std::max(1, go.nodes));
    }
    const std::string text = game->think(limits, !searchOnly, !go.infinite);
    // go infinite and go ponder answer only after stop (or ponderhit), even when their search
    // has ended by itself.
    if (listen && (go.infinite || go.ponder) && !game->listener->stopped()) game->listener->waitForStop();
    if (listen && go.ponder) game->listener->ponderEnds();
    std::string line = "bestmove " + (text.empty() ? std::string("0000") : text);
    // -gui: the reply the engine expects, for the GUI to ponder on.
    const std::vector<Move>& best = game->searcher->bestLine();
    if (game->options.gui && best.size() >= 2 && formatPureCoordinates(best[0]) == text)
        line += " ponder " + formatPureCoordinates(best[1]);
    printLine(line);
}

void CommandInterpreter::protoverCommand() {
    static const char* const features[] = {"feature setboard=1", "feature analyze=1", "feature usermove=1",
                                           "feature time=1",     "feature draw=0",    "feature sigint=0",
                                           "feature sigterm=0"};
    for (const char* f : features) printLine(f);
    printOut("feature myname=\"Pellandor %s\"\n", VERSION_TEXT);
    printLine("feature colors=0");
    printLine("feature reuse=0");
    if (listening()) printLine("feature ping=1");
    if (game->options.gui) {
        printOut("feature option=\"Opening book -check %d\"\n", bookEnabled ? 1 : 0);
        printOut("feature option=\"Skill Level -spin %d 0 %d\"\n", game->skill, MAX_SKILL);
        printOut("feature option=\"UCI_LimitStrength -check %d\"\n", game->limitStrength ? 1 : 0);
        printOut("feature option=\"UCI_Elo -spin %d %d %d\"\n", game->elo, minimumElo(), maximumElo());
    }
    printLine("feature done=1");
}

void CommandInterpreter::setboardCommand(char*& cursor) {
    const char* fen = restOfLine(cursor);
    if (!*fen) return;
    game->setPosition(fen);
    if (analyzing) analysisDue = true;
}

void CommandInterpreter::analyzeCommand() {
    bookEnabled = false;
    if (listening()) {
        analyzing = analysisDue = true;  // analysis until exit, no move played
    } else {
        replyWithMove();
    }
}

void CommandInterpreter::newCommand() {
    game->setPosition(START_POSITION);
    game->book->reset();
    game->newGame();
    if (analyzing) analysisDue = true;
}

namespace {
using CI = CommandInterpreter;
}  // namespace

// The xboard commands, in the order of dispatch. A command is one row: its name, the switch it
// needs, what a line of it does during a search of the engine's move, during analysis and while
// the engine ponders, and what it does between searches. Pondering is the user's turn: a line is
// carried out at once, or ends the ponder search, whose reply is taken back, and then runs.
// clang-format off
const CommandInterpreter::Command CommandInterpreter::xboardCommands[] = {
    // name       needs   searching  analysing  pondering  between searches
    {"xboard",    ANY,    WAITS,     ABANDONS,  ABANDONS,  [](CI& c, char*&) { c.enterXboardMode(); }},
    {"uci",       ANY,    WAITS,     ABANDONS,  ABANDONS,  [](CI& c, char*&) { c.enterUciMode(); }},
    {"quit",      ANY,    QUITS,     QUITS,     QUITS,     [](CI&, char*&) { std::exit(0); }},
    {"benchmark", ANY,    WAITS,     ABANDONS,  ABANDONS,  [](CI& c, char*&) { c.game->benchmark(); }},
    {"show",      ANY,    WAITS,     ABANDONS,  ABANDONS,  [](CI& c, char*&) { c.game->board->show(); }},
    {"showmoves", ANY,    WAITS,     ABANDONS,  ABANDONS,  [](CI& c, char*&) { c.game->showMoves(); }},
    {"protover",  ANY,    WAITS,     ABANDONS,  IN_ORDER,  [](CI& c, char*&) { c.protoverCommand(); }},
    {"usermove",  ANY,    STARTS,    ABANDONS,  HIT_MISS,  [](CI& c, char*& w) { c.userMoveCommand(w); }},
    {"setboard",  ANY,    WAITS,     ABANDONS,  ABANDONS,  [](CI& c, char*& w) { c.setboardCommand(w); }},
    {"analyze",   ANY,    STARTS,    ABANDONS,  ABANDONS,  [](CI& c, char*&) { c.analyzeCommand(); }},
    {"go",        ANY,    STARTS,    ABANDONS,  ABANDONS,
     [](CI& c, char*&) { c.forceMode = c.analyzing = c.analysisDue = false; c.replyWithMove(); }},
    {"post",      ANY,    IN_ORDER,  IN_ORDER,  IN_ORDER,  [](CI& c, char*&) { c.game->searcher->post = true; }},
    {"nopost",    ANY,    IN_ORDER,  IN_ORDER,  IN_ORDER,  [](CI& c, char*&) { c.game->searcher->post = false; }},
    {"new",       ANY,    ABANDONS,  ABANDONS,  ABANDONS,  [](CI& c, char*&) { c.newCommand(); }},
    {"force",     ANY,    ABANDONS,  ABANDONS,  ABANDONS,  [](CI& c, char*&) { c.forceMode = true; }},
    {"level",     ANY,    WAITS,     WAITS,     IN_ORDER,  [](CI& c, char*& w) { c.levelCommand(w); }},
    {"st",        ANY,    WAITS,     WAITS,     IN_ORDER,
     [](CI& c, char*& w) { if (const char* n = nextWord(w)) c.game->timeControl.setSecondsPerMove(readNumber(n)); }},
    {"time",      ANY,    WAITS,     WAITS,     IN_ORDER,
     [](CI& c, char*& w) { if (const char* n = nextWord(w)) c.game->timeControl.update(readNumber(n)); }},
    {"hint",      GUI,    WAITS,     DROPPED,   IN_ORDER,  [](CI& c, char*&) { c.hintCommand(); }},
    {"sd",        GUI,    WAITS,     WAITS,     IN_ORDER,
     [](CI& c, char*& w) { if (const char* n = nextWord(w)) c.game->depthLimit = std::max(0, readNumber(n)); }},
    {"option",    GUI,    WAITS,     WAITS,     IN_ORDER,  [](CI& c, char*& w) { c.xboardOption(restOfLine(w)); }},
    {"hard",      GUI,    WAITS,     WAITS,     IN_ORDER,  [](CI& c, char*&) { c.ponderNext = true; }},
    {"easy",      GUI,    WAITS,     WAITS,     ABANDONS,  [](CI& c, char*&) { c.ponderNext = false; }},
    {"ping",      LISTEN, WAITS,     IN_ORDER,  IN_ORDER,
     [](CI&, char*& w) { const char* n = nextWord(w); printOut("pong %s\n", n ? n : ""); }},
    {"exit",      LISTEN, WAITS,     ABANDONS,  IN_ORDER,  [](CI& c, char*&) { c.analyzing = c.analysisDue = false; }},
    {"undo",      LISTEN, WAITS,     ABANDONS,  ABANDONS,
     [](CI& c, char*&) { if (c.analyzing && c.game->undoMove()) c.analysisDue = true; }},
    {"remove",    GUI,    WAITS,     WAITS,     ABANDONS,  nullptr},
    {".",         LISTEN, WAITS,     PROGRESS,  DROPPED,   nullptr},
    {"?",         LISTEN, MOVES_NOW, WAITS,     DROPPED,   nullptr},
    {"result",    LISTEN, ABANDONS,  WAITS,     ABANDONS,  nullptr},
    {"bk",        LISTEN, WAITS,     DROPPED,   DROPPED,   nullptr},
};

// The UCI commands, in the order of dispatch. UCI has no analysis, and its ponder search reads
// the lines as any search does: every rule of a row is the same.
const CommandInterpreter::Command CommandInterpreter::uciCommands[] = {
    // name        needs   searching  analysing  pondering  between searches
    {"xboard",     ANY,    WAITS,     WAITS,     WAITS,     [](CI& c, char*&) { c.enterXboardMode(); }},
    {"benchmark",  ANY,    WAITS,     WAITS,     WAITS,     [](CI& c, char*&) { c.game->benchmark(); }},
    {"show",       ANY,    WAITS,     WAITS,     WAITS,     [](CI& c, char*&) { c.game->board->show(); }},
    {"uci",        ANY,    WAITS,     WAITS,     WAITS,     [](CI& c, char*&) { c.enterUciMode(); }},
    {"isready",    ANY,    ANSWERED,  ANSWERED,  ANSWERED,  [](CI&, char*&) { printLine("readyok"); }},
    {"setoption",  ANY,    WAITS,     WAITS,     WAITS,     [](CI& c, char*& w) { c.setoptionCommand(w); }},
    {"position",   ANY,    WAITS,     WAITS,     WAITS,     [](CI& c, char*& w) { c.positionCommand(w); }},
    {"go",         ANY,    STARTS,    STARTS,    STARTS,    [](CI& c, char*& w) { c.uciGo(w); }},
    {"quit",       ANY,    QUITS,     QUITS,     QUITS,     [](CI&, char*&) { std::exit(0); }},
    {"ucinewgame", GUI,    WAITS,     WAITS,     WAITS,     [](CI& c, char*&) { c.game->newGame(); }},
    {"stop",       LISTEN, STOPS,     STOPS,     STOPS,     nullptr},
    {"ponderhit",  LISTEN, PONDERHIT, PONDERHIT, PONDERHIT, nullptr},
};
// clang-format on

CommandInterpreter::Table CommandInterpreter::commands(std::uint8_t protocol) {
    if (protocol == PROTOCOL_UCI) return {std::begin(uciCommands), std::end(uciCommands)};
    return {std::begin(xboardCommands), std::end(xboardCommands)};
}

const CommandInterpreter::Command* CommandInterpreter::find(std::uint8_t protocol, const char* word) {
    for (const Command& c : commands(protocol))
        if (std::strcmp(c.name, word) == 0) return &c;
    return nullptr;
}

bool CommandInterpreter::available(Needs needs) const {
    return needs == ANY || (needs == LISTEN && listening()) || (needs == GUI && game->options.gui);
}

void CommandInterpreter::execute(char* line) {
    char* cursor = line;
    const char* word = nextWord(cursor);
    if (!word) return;
    const Command* command = find(protocol, word);
    if (command && command->run && available(command->needs)) command->run(*this, cursor);
}

}  // namespace pel
