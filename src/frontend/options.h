// Opt-in behaviour chosen on the command line.
#pragma once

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

// Reads -book, -bookseed, -stdmoves, -safetime, -listen, -gui and -level; every other argument
// is ignored. -book, -bookseed and -level each take the argument after them, whatever it is.
Options parseCommandLine(int argc, char** argv);

// --help or -h, and --version, read with the same rules: they print their text and the
// program ends at once. Returns false when neither is given.
bool printInfoRequested(int argc, char** argv);

// A seed for -bookseed: decimal digits only, 0 to 4294967295.
bool readSeed(const char* text, unsigned& seed);

}  // namespace pel
