/*
 * Looks each command-line word up in one table, whose rows hold both what a switch does and its
 * --help entry. Two passes share that lookup: main calls printInfoRequested before it starts the
 * engine and returns at once when that printed something, while parseCommandLine fills an Options
 * value. Both step over the word a switch takes, so they agree on which words are switches.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "board/console.h"
#include "book/book.h"
#include "frontend/interpreter.h"
#include "frontend/options.h"

namespace pel {

// The bound is tested after each digit, so value enters a step at 4294967295 at most and ten times
// that fits its 64 bits: 4294967296 fails on its last digit. An empty word, a sign or a space
// fails too, and seed is written only on success.
bool readSeed(const char* text, unsigned& seed) {
    std::uint64_t value = 0;
    if (*text == '\0') return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<unsigned>(*c - '0');
        if (value > 0xFFFFFFFFu) return false;
    }
    seed = static_cast<unsigned>(value);
    return true;
}

namespace {

void printUsage() { writeOut(usageText()); }
void printVersion() { printOut("Pellandor %s\n", VERSION_TEXT); }

// -bookseed and -level: a word that is not a seed, or not a level from 0 to 20, is ignored.
void setSeed(Options& o, const char* word) {
    // A null word means the switch came last. A rejected word leaves an earlier seed standing:
    // -bookseed 5 -bookseed x keeps 5.
    if (word && readSeed(word, o.bookSeed)) o.bookSeeded = true;
}
void setLevel(Options& o, const char* word) {
    // Read into a local first, so that a well-formed but too large number such as 21 never reaches
    // o.level.
    unsigned level = 0;
    if (word && readSeed(word, level) && level <= 20) o.level = static_cast<int>(level);
}

// The switches, in the order --help lists them; a new switch is one row (and its Options field).
// clang-format off
const Switch kSwitches[] = {
    // names, argument, what it sets or prints; what --help says of it
    {{"-gui"}, nullptr, [](Options& o, const char*) { o.gui = o.safeTime = o.listen = o.stdMoves = true; }, nullptr,
     "for every GUI: -safetime, -listen and -stdmoves, and mate scores, live\n"
     "analysis, pondering, hints, levels and the options GUIs set"},
    {{"-safetime"}, nullptr, [](Options& o, const char*) { o.safeTime = true; }, nullptr,
     "keep to the clock: never think past the time allotted, and in UCI\n"
     "read go's wtime, btime, winc, binc, movestogo and movetime"},
    {{"-listen"}, nullptr, [](Options& o, const char*) { o.listen = true; }, nullptr,
     "read commands while searching: UCI stop, isready, go infinite, depth\n"
     "and nodes; xboard ?, analyze, ping"},
    {{"-stdmoves"}, nullptr, [](Options& o, const char*) { o.stdMoves = true; }, nullptr,
     "write moves as e2e4, e1g1, e7e8q (for UCI interfaces)"},
    {{"-book"}, "X", [](Options&, const char*) { bookEnabled = true; }, nullptr,  // its word is skipped unread
     "open from the built-in book (the word after it is skipped)"},
    {{"-bookseed"}, "N", setSeed, nullptr,
     "start the book's choices from seed N (0 to 4294967295)"},
    {{"-level"}, "N", setLevel, nullptr,
     "play at strength level N, 0 (beginner) to 20 (full strength)"},
    {{"-h", "--help"}, nullptr, nullptr, printUsage,
     "print this text and exit"},
    {{"--version"}, nullptr, nullptr, printVersion,
     "print the version and exit"},
};
// clang-format on

const Switch* findSwitch(const char* word) {
    // Rows with one spelling hold a null second name, which strcmp must not get.
    for (const Switch& s : switches())
        for (const char* name : s.names)
            if (name && std::strcmp(name, word) == 0) return &s;
    return nullptr;
}

}  // namespace

SwitchTable switches() { return {std::begin(kSwitches), std::end(kSwitches)}; }

Options parseCommandLine(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const Switch* s = findSwitch(argv[i]);
        if (!s || !s->set) continue;
        const char* word = nullptr;
        // The next word is taken even when it looks like a switch: -level -gui hands -gui to
        // setLevel, which ignores it, and the GUI mode stays off.
        if (s->argument && ++i < argc) word = argv[i];
        s->set(o, word);
    }
    return o;
}

bool printInfoRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const Switch* s = findSwitch(argv[i]);
        if (!s) continue;
        if (s->argument) {
            ++i;  // its word is its own
        } else if (s->print) {
            s->print();
            return true;
        }
    }
    return false;
}

std::string usageText() {
    std::string text =
        "Usage: pellandor [switch ...]\n"
        "A chess engine for xboard/WinBoard and UCI interfaces, or for a person at a terminal.\n"
        "It reads commands on standard input; it starts in the xboard protocol, and \"uci\" switches it.\n"
        "\n";
    for (const Switch& s : switches()) {
        std::string shown = s.names[0];
        if (s.names[1]) shown += std::string(", ") + s.names[1];
        if (s.argument) shown += std::string(" ") + s.argument;
        // Pads to 14 columns, or by one space when the name fills them: -bookseed N has 11
        // characters and gets three spaces.
        shown.resize(std::max<std::size_t>(shown.size() + 1, 14), ' ');
        // The help's lines: the first beside the switch, the others below it.
        const std::string help = s.help;
        for (std::size_t start = 0; start < help.size();) {
            // On the last line find returns npos, which min cuts to the size; start then lands one
            // past it and the loop ends.
            const std::size_t end = std::min(help.find('\n', start), help.size());
            text += "  " + shown + help.substr(start, end - start) + "\n";
            shown.assign(shown.size(), ' ');
            start = end + 1;
        }
    }
    return text + "\nFor a GUI of either protocol: pellandor -gui\n";
}

}  // namespace pel
