// Opening book: the game so far as SAN text, matched against compiled-in lines.
#pragma once
#include <cstdint>

#include "board/board.h"
#include "book/book_output.h"
#include "notation/parser.h"

namespace pel {

extern bool bookEnabled;

extern const char* const whiteBookLines[];
extern const int whiteBookLineCount;
extern const char* const blackBookLines[];
extern const int blackBookLineCount;

class OpeningBook {
public:
    explicit OpeningBook(BookOutput* output);
    virtual ~OpeningBook() = default;
    OpeningBook(const OpeningBook&) = delete;
    OpeningBook& operator=(const OpeningBook&) = delete;

    void reset();
    // Restarts the random choice among matching lines from `value` (the engine's generator,
    // which after start-up only the book draws from). Unseeded, the choices follow on from
    // the draws of start-up.
    void seed(unsigned value);
    void addMove(Move m);
    // With a game board, a line whose next move is not legal there is not offered (and not
    // printed): the game then searches instead.
    bool chooseBookMove(Board* gameBoard = nullptr);
    Move parseNextMove();

    std::int32_t plies = 0;
    char gameText[1024];
    char nextMove[12];
    std::int32_t matchCount = 0;
    std::int32_t matches[4096];
    SANMoveParser parser;
    Board board;         // the start position and the moves recorded since
    BookOutput* output;  // not owned
    // Set when a recorded move did not fit the book board; no line can match until reset.
    bool offBook = false;
};

}  // namespace pel
