#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/console.h"
#include "book/book.h"
#include "frontend/interpreter.h"
#include "frontend/options.h"

namespace pel {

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

Options parseCommandLine(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-book") == 0) {
            bookEnabled = true;
            ++i;  // the word after -book is skipped unread
        } else if (std::strcmp(argv[i], "-bookseed") == 0) {
            // The word after it is taken as the seed; one that is not a seed is ignored.
            if (++i < argc && readSeed(argv[i], o.bookSeed)) o.bookSeeded = true;
        } else if (std::strcmp(argv[i], "-stdmoves") == 0) {
            o.stdMoves = true;
        } else if (std::strcmp(argv[i], "-safetime") == 0) {
            o.safeTime = true;
        } else if (std::strcmp(argv[i], "-listen") == 0) {
            o.listen = true;
        } else if (std::strcmp(argv[i], "-gui") == 0) {
            o.gui = o.safeTime = o.listen = o.stdMoves = true;
        } else if (std::strcmp(argv[i], "-level") == 0) {
            // The word after it is taken as the level; one that is not 0 to 20 is ignored.
            unsigned level = 0;
            if (++i < argc && readSeed(argv[i], level) && level <= 20) o.level = static_cast<int>(level);
        }
    }
    return o;
}

namespace {

const char* const kUsage =
    "Usage: pellandor [switch ...]\n"
    "A chess engine for xboard/WinBoard and UCI interfaces, or for a person at a terminal.\n"
    "It reads commands on standard input; it starts in the xboard protocol, and \"uci\" switches it.\n"
    "\n"
    "  -gui          for every GUI: -safetime, -listen and -stdmoves, and mate scores, live\n"
    "                analysis, pondering, hints, levels and the options GUIs set\n"
    "  -safetime     keep to the clock: never think past the time allotted, and in UCI\n"
    "                read go's wtime, btime, winc, binc, movestogo and movetime\n"
    "  -listen       read commands while searching: UCI stop, isready, go infinite, depth\n"
    "                and nodes; xboard ?, analyze, ping\n"
    "  -stdmoves     write moves as e2e4, e1g1, e7e8q (for UCI interfaces)\n"
    "  -book X       open from the built-in book (the word after it is skipped)\n"
    "  -bookseed N   start the book's choices from seed N (0 to 4294967295)\n"
    "  -level N      play at strength level N, 0 (beginner) to 20 (full strength)\n"
    "  -h, --help    print this text and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "For a GUI of either protocol: pellandor -gui\n";

}  // namespace

bool printInfoRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-book") == 0 || std::strcmp(argv[i], "-bookseed") == 0 ||
            std::strcmp(argv[i], "-level") == 0) {
            ++i;  // their word is theirs
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            writeOut(kUsage);
            return true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            printOut("Pellandor %s\n", VERSION_TEXT);
            return true;
        }
    }
    return false;
}

}  // namespace pel
