// The command tables against what the engine does: every row's rule during a search, as the
// listener carries it out on lines read from a pipe, after the lines that change it; the switch
// a row needs; and the words of the other protocol, which do nothing.
#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "book/book.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "frontend/listener.h"
#include "search/search_support.h"
#include "search/searcher.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace pel;
using searchtest::captureStdout;
using Command = CommandInterpreter::Command;
using During = CommandInterpreter::During;

// A line of each command, with the words it reads.
std::string lineOf(const std::string& name) {
    static const std::vector<std::pair<std::string, std::string>> lines = {
        {"usermove", "usermove e2e4"},
        {"setboard", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
        {"level", "level 40 5 0"},
        {"st", "st 5"},
        {"time", "time 3000"},
        {"sd", "sd 3"},
        {"option", "option Skill Level=5"},
        {"ping", "ping 7"},
        {"protover", "protover 2"},
        {"setoption", "setoption name Skill Level value 5"},
        {"position", "position startpos moves e2e4"},
    };
    for (const auto& l : lines)
        if (l.first == name) return l.second;
    return name;
}

// A game as the engine wires it, reading its input from a pipe (-listen), or without a listener.
class Session {
public:
    Session(std::uint8_t protocol, bool analysing, bool listen = true, bool gui = true) {
#ifdef _WIN32
        EXPECT_EQ(_pipe(fds, 1 << 16, _O_BINARY), 0);
#else
        EXPECT_EQ(pipe(fds), 0);
#endif
        captureStdout([&] { game = std::make_unique<Game>(); });
        game->options.gui = gui;
        game->options.listen = listen;
        if (listen) {
            listener = std::make_unique<Listener>(*game, fds[0]);
            game->listener = listener.get();
        }
        if (protocol == PROTOCOL_UCI) run("uci");
        if (analysing) run("analyze");  // with a listener: analysis starts, no search yet
    }
    ~Session() {
#ifdef _WIN32
        _close(fds[0]);
        _close(fds[1]);
#else
        close(fds[0]);
        close(fds[1]);
#endif
    }

    std::string run(const std::string& line) {
        std::string buffer(line);
        return captureStdout([&] { game->interpreter->execute(&buffer[0]); });
    }

    // What the listener did with `lines`, arriving together while a search runs.
    struct During {
        bool stopRequested = false, stopped = false, abandoned = false, hit = false;
        std::string output;
        std::vector<std::string> waiting;  // the lines kept for after the search
    };
    During search(const std::vector<std::string>& lines, bool pondering = false) {
        listener->searchStarts();
        if (pondering) listener->ponderStarts(10, false);
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
#ifdef _WIN32
        EXPECT_EQ(_write(fds[1], text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
#else
        EXPECT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
#endif
        During d;
        d.output = captureStdout([&] { d.stopRequested = listener->stopRequested(); });
        d.stopped = listener->stopped();
        d.abandoned = listener->abandoned();
        d.hit = pondering && listener->ponderHitSeen();
        listener->ponderEnds();
        std::string line;
        while (!listener->nothingWaiting() && listener->nextLine(line)) d.waiting.push_back(line);
        return d;
    }

    // What the commands can change, and the board as show prints it.
    std::string state() {
        const CommandInterpreter& in = *game->interpreter;
        const TimeControl& clock = game->timeControl;
        std::ostringstream s;
        s << int(in.protocol) << in.forceMode << in.analyzing << in.analysisDue << game->searcher->post << bookEnabled
          << ' ' << game->depthLimit << ' ' << game->skill << ' ' << game->limitStrength << ' ' << game->elo << ' '
          << game->games << ' ' << game->played.size() << ' ' << clock.mode << ' ' << clock.secondsPerMove << ' '
          << clock.movesPerControl << ' ' << clock.movesLeft << ' ' << clock.timeLeft << ' ' << clock.increment << '\n'
          << captureStdout([&] { game->board->show(); });
        return s.str();
    }

    std::unique_ptr<Game> game;
    std::unique_ptr<Listener> listener;
    int fds[2] = {-1, -1};
};

class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBook = bookEnabled;
        bookEnabled = false;
    }
    void TearDown() override { bookEnabled = savedBook; }
    bool savedBook = false;
};

// The lines that come before a row's line during the search.
struct Before {
    const char* name;
    std::vector<std::string> lines;
    bool waits = false;      // some line waits before it
    bool abandons = false;   // one of them has abandoned the search
    bool startsOne = false;  // one of them starts a search of its own
    bool pondering = false;  // a ponder search runs
};

// Every row's rule during a search and an analysis, alone and after each kind of line that
// changes what it does: carried out at once or kept, and whether the search ends.
TEST_F(CommandTableTest, EveryRowDoesDuringASearchWhatItsRuleSays) {
    struct Mode {
        std::uint8_t protocol;
        bool analysing;
        std::vector<Before> befores;
    };
    const Mode modes[] = {
        {PROTOCOL_XBOARD,
         false,
         {{"alone", {}},
          {"after a line that waits", {"junk"}, true},
          {"after force", {"force"}, true, true},
          {"after go", {"go"}, true, false, true}}},
        {PROTOCOL_XBOARD,
         false,
         {{"pondering", {}, false, false, false, true},
          {"pondering, after a word of no row", {"junk"}, false, false, false, true},
          {"pondering, after force", {"force"}, true, true, false, true}}},
        {PROTOCOL_XBOARD,
         true,
         {{"alone", {}}, {"after a line that waits", {"level 40 5 0"}, true}, {"after exit", {"exit"}, true, true}}},
        {PROTOCOL_UCI,
         false,
         {{"alone", {}},
          {"after a line that waits", {"position startpos"}, true},
          {"after go", {"go infinite"}, true, false, true},
          {"pondering", {}, false, false, false, true},
          {"pondering, after go", {"go infinite"}, true, false, true, true}}},
    };
    for (const Mode& mode : modes) {
        Session session(mode.protocol, mode.analysing);
        Session twin(mode.protocol, mode.analysing);  // carries out what the listener answers
        if (mode.protocol == PROTOCOL_XBOARD && mode.befores.front().pondering) {
            // xboard ponders on the reply it expects (hint names it); the twin, between
            // searches, expects the same reply. The board is left as it is, for the twin's.
            for (Session* s : {&session, &twin}) {
                Game& game = *s->game;
                game.expectedAfter = *game.board;
                game.expectedReply = game.parser.parse("d2d4", *game.board);
            }
            session.game->ponderReply = session.game->expectedReply;
        }
        for (const Command& row : CommandInterpreter::commands(mode.protocol)) {
            for (const Before& before : mode.befores) {
                const During rule = mode.analysing ? row.analysing : before.pondering ? row.pondering : row.searching;
                if (rule == CommandInterpreter::QUITS) continue;  // below
                const std::string line = lineOf(row.name);
                SCOPED_TRACE(std::string(mode.protocol == PROTOCOL_UCI ? "uci " : "xboard ") +
                             (mode.analysing ? "analysis: " : "search: ") + line + ", " + before.name);
                const bool inOrder = !before.waits || (mode.analysing && !before.abandons);
                bool answered = false, stops = false, abandons = before.abandons;
                switch (rule) {
                    case CommandInterpreter::ANSWERED:
                    case CommandInterpreter::DROPPED: answered = true; break;
                    case CommandInterpreter::IN_ORDER:
                    case CommandInterpreter::PROGRESS: answered = inOrder; break;
                    case CommandInterpreter::STOPS: answered = stops = true; break;
                    case CommandInterpreter::MOVES_NOW: answered = stops = !before.startsOne; break;
                    case CommandInterpreter::PONDERHIT: answered = before.pondering && !before.startsOne; break;
                    case CommandInterpreter::ABANDONS: abandons = abandons || !before.startsOne; break;
                    case CommandInterpreter::HIT_MISS: abandons = true; break;  // no expected reply here
                    default: break;
                }
                // While pondering a word of no row is dropped at once.
                std::vector<std::string> waiting = before.waits ? before.lines : std::vector<std::string>();
                if (!answered) waiting.push_back(line);
                std::string answer;
                if (answered && (rule == CommandInterpreter::ANSWERED || rule == CommandInterpreter::IN_ORDER))
                    answer = twin.run(line);

                std::vector<std::string> lines = before.lines;
                lines.push_back(line);
                const Session::During d = session.search(lines, before.pondering);
                EXPECT_EQ(d.waiting, waiting);
                EXPECT_EQ(d.output, answer);
                EXPECT_EQ(d.stopped, stops || abandons);
                EXPECT_EQ(d.abandoned, abandons);
                EXPECT_EQ(d.stopRequested, stops || abandons);
                // Only an answered line is carried out during the search.
                EXPECT_EQ(session.state(), twin.state());
            }
        }
    }
}

// xboard pondering: the expected reply, as the user's move, is a ponder hit (the search goes on
// as the search of the move, under the clock as the lines before it left it); any other move,
// or any move after a line that ends the search, is a miss that ends it and waits.
TEST_F(CommandTableTest, WhilePonderingTheExpectedReplyIsAHitAnyOtherMoveAMiss) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool hit, stops, abandons;
        std::vector<std::string> waiting;
        std::string output;
    };
    const std::string hitLines = "user has moved:e7e5\nSearching during 10 seconds.\n";
    const Case cases[] = {
        {"the expected reply", {"usermove e7e5"}, true, false, false, {}, hitLines},
        {"the clock, then the reply",
         {"level 40 5 0", "time 30000", "otim 30000", "usermove e7e5"},
         true,
         false,
         false,
         {},
         "user has moved:e7e5\ntl 750 ml 40 ic 0\nSearching during 18 seconds.\n"},
        {"the reply, then ? for the move", {"usermove e7e5", "?"}, true, true, false, {}, hitLines},
        {"the reply, then another move",
         {"usermove e7e5", "usermove d7d5"},
         true,
         false,
         false,
         {"usermove d7d5"},
         hitLines},
        {"another move", {"usermove d7d5"}, false, true, true, {"usermove d7d5"}, ""},
        {"a move that does not read", {"usermove e7"}, false, true, true, {"usermove e7"}, ""},
        {"the reply after force", {"force", "usermove e7e5"}, false, true, true, {"force", "usermove e7e5"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session(PROTOCOL_XBOARD, false);
        session.run("force");
        session.run("usermove e2e4");
        Game& game = *session.game;
        game.interpreter->forceMode = false;
        game.expectedAfter = *game.board;
        game.expectedReply = game.ponderReply = game.parser.parse("e7e5", *game.board);
        game.board->doMove(game.ponderReply);
        const Session::During d = session.search(c.lines, true);
        EXPECT_EQ(d.hit, c.hit);
        EXPECT_EQ(d.stopped, c.stops);
        EXPECT_EQ(d.abandoned, c.abandons);
        EXPECT_EQ(d.waiting, c.waiting);
        EXPECT_EQ(d.output, c.output);
    }
}

// A line that quits ends the process during a search, an analysis and pondering too.
TEST_F(CommandTableTest, QuitEndsTheProcessDuringASearch) {
    struct Mode {
        std::uint8_t protocol;
        bool analysing, pondering;
    };
    for (const Mode mode : {Mode{PROTOCOL_XBOARD, false, false}, Mode{PROTOCOL_XBOARD, true, false},
                            Mode{PROTOCOL_XBOARD, false, true}, Mode{PROTOCOL_UCI, false, false}})
        for (const Command& row : CommandInterpreter::commands(mode.protocol)) {
            const During rule = mode.analysing ? row.analysing : mode.pondering ? row.pondering : row.searching;
            if (rule != CommandInterpreter::QUITS) continue;
            SCOPED_TRACE(row.name);
            EXPECT_EXIT(
                {
                    Session session(mode.protocol, mode.analysing);
                    session.search({"junk", row.name}, mode.pondering);
                    std::exit(1);
                },
                ::testing::ExitedWithCode(0), "");
        }
}

// Between searches a row runs only with its switch; without it its word is ignored.
TEST_F(CommandTableTest, WithoutItsSwitchARowsWordDoesNothing) {
    for (const std::uint8_t protocol : {PROTOCOL_XBOARD, PROTOCOL_UCI})
        for (const bool analysing : {false, true}) {
            if (protocol == PROTOCOL_UCI && analysing) continue;
            Session noListener(protocol, false, false, true);  // no analysis without a listener
            Session noGui(protocol, analysing, true, false);
            for (const Command& row : CommandInterpreter::commands(protocol)) {
                if (row.needs == CommandInterpreter::ANY || (analysing && row.needs == CommandInterpreter::LISTEN))
                    continue;
                Session& without = row.needs == CommandInterpreter::LISTEN ? noListener : noGui;
                const std::string line = lineOf(row.name);
                SCOPED_TRACE(line + (analysing ? " in analysis" : ""));
                const std::string before = without.state();
                EXPECT_EQ(without.run(line), "");
                EXPECT_EQ(without.state(), before);
            }
        }
}

// The words of one protocol's table that the other's lacks are ignored there, with every
// switch given.
TEST_F(CommandTableTest, TheOtherProtocolsWordsDoNothing) {
    for (const std::uint8_t protocol : {PROTOCOL_XBOARD, PROTOCOL_UCI}) {
        const std::uint8_t other = protocol == PROTOCOL_UCI ? PROTOCOL_XBOARD : PROTOCOL_UCI;
        Session session(protocol, false);
        int ignored = 0;
        for (const Command& row : CommandInterpreter::commands(other)) {
            if (CommandInterpreter::find(protocol, row.name)) continue;
            const std::string line = lineOf(row.name);
            SCOPED_TRACE(line);
            const std::string before = session.state();
            EXPECT_EQ(session.run(line), "");
            EXPECT_EQ(session.state(), before);
            ++ignored;
        }
        EXPECT_GT(ignored, 0);
    }
}

// Dispatch compares the whole word, case and all, and runs the row of the current protocol.
TEST_F(CommandTableTest, OnlyTheWholeWordOfTheCurrentProtocolFindsARow) {
    for (const std::uint8_t protocol : {PROTOCOL_XBOARD, PROTOCOL_UCI})
        for (const Command& row : CommandInterpreter::commands(protocol)) {
            EXPECT_EQ(CommandInterpreter::find(protocol, row.name), &row);
            std::string upper = row.name;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper != row.name) {
                EXPECT_EQ(CommandInterpreter::find(protocol, upper.c_str()), nullptr) << upper;
            }
            EXPECT_EQ(CommandInterpreter::find(protocol, (std::string(row.name) + "x").c_str()), nullptr);
            EXPECT_EQ(CommandInterpreter::find(protocol, std::string(row.name).substr(1).c_str()), nullptr) << row.name;
        }
}

}  // namespace
