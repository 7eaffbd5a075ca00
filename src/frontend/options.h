// Opt-in behaviour chosen on the command line.
#pragma once
#include <string>

namespace pel {

struct Options {
    bool stdMoves = false;    // -stdmoves: write moves as e2e4, e1g1, e7e8q
    bool safeTime = false;    // -safetime: never think past the allotted time
    bool bookSeeded = false;  // -bookseed N: the book's choices start from seed N
    unsigned bookSeed = 0;
    bool listen = false;  // -listen: read commands while searching
    bool gui = false;     // -gui: -safetime, -listen and -stdmoves, and what GUIs show and send
    int level = -1;       // -level N: the strength level, 0 to 20; -1: not given (full strength)
};

// One row of the switch table: what the switch is, and what --help says of it.
struct Switch {
    const char* names[2];  // one or two spellings; --help shows them joined by ", "
    const char* argument;  // the word it takes, as --help names it ("N"); nullptr: none
    // Sets the options; `word` is the argument after the switch (nullptr when there is none).
    void (*set)(Options& options, const char* word);
    void (*print)();   // --help and --version: prints their text, and the program ends
    const char* help;  // what --help says of it, its lines separated by '\n'
};

// Every switch, in the order --help lists them.
struct SwitchTable {
    const Switch* first;
    const Switch* last;
    const Switch* begin() const { return first; }
    const Switch* end() const { return last; }
};
SwitchTable switches();

// Reads the switches that set options; every other argument is ignored. A switch that takes
// an argument takes the argument after it, whatever it is.
Options parseCommandLine(int argc, char** argv);

// --help or -h, and --version, read with the same rules: they print their text and the
// program ends at once. Returns false when neither is given.
bool printInfoRequested(int argc, char** argv);

// The text of --help.
std::string usageText();

// A seed for -bookseed: decimal digits only, 0 to 4294967295.
bool readSeed(const char* text, unsigned& seed);

}  // namespace pel
