// Where the opening book writes the line it plays from, or that it has none: implemented by the
// front end.
#pragma once

namespace pel {

class BookOutput {
public:
    // The whole line the next move is taken from.
    virtual void printBookLine(const char* text) = 0;
    // White to move and no line begins with the game so far.
    virtual void printOutOfBook() = 0;

protected:
    ~BookOutput() = default;
};

}  // namespace pel
