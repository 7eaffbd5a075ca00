// Opt-in behaviour chosen on the command line.
#pragma once

namespace pel {

struct Options {
    bool stdMoves = false;  // -stdmoves: write moves as e2e4, e1g1, e7e8q
    bool safeTime = false;  // -safetime: never think past the allotted time
};

// Reads -book, -stdmoves and -safetime; every other argument is ignored.
Options parseCommandLine(int argc, char** argv);

}  // namespace pel
