// The game controller: the game Board and the operations the interpreter needs.
#pragma once
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/options.h"
#include "frontend/timecontrol.h"
#include "movegen/attacks.h"
#include "notation/parser.h"

namespace pel {

class CommandInterpreter;
class AlphaBetaNegamaxSearcher;
class OpeningBook;
class Listener;
struct SearchLimits;

// Clock fields of a UCI go command, in milliseconds (-1: not given).
struct UciClock {
    int wtime = -1, btime = -1, winc = -1, binc = -1, movestogo = -1, movetime = -1;
};

class Game {
public:
    bool userMove(const char* text);
    void setPosition(const char* fen);
    bool isStartPosition() const;
    void showMoves();
    // Plays the engine's move and returns its text; empty when there is no move to play.
    std::string think(float seconds);
    // The same under further limits; the book is asked only when `useBook`. A search that a
    // command abandoned (-listen) plays nothing and gives the empty text.
    std::string think(const SearchLimits& limits, bool useBook);
    // Takes back the last move played since the last set-up; false when there is none.
    bool undoMove();
    void benchmark();
    // Text of a move for the protocol (coordinate with separator, or plain with -stdmoves).
    std::string moveText(Move m, const Board& before);

    CommandInterpreter* interpreter = nullptr;
    AlphaBetaNegamaxSearcher* searcher = nullptr;
    Board* board = nullptr;
    CANMoveParser* parser = nullptr;
    OpeningBook* book = nullptr;
    TimeControl timeControl;
    Options options;
    Listener* listener = nullptr;  // -listen only; not owned
    std::vector<Move> played;      // the moves made on `board` since it was set up

    // Generated on the board and not leaving the mover's king attacked.
    static bool isLegalMove(Board& position, Move m, const AttackTables& tables) {
        return pel::isLegalMove(tables, position, m);
    }

    // -safetime: the allowance capped by the clock the engine has left.
    float safeAllowance(float seconds) const;
    // -safetime: the allowance of a UCI go from its clock fields (10 s without any).
    float uciAllowance(const UciClock& clock) const;
};

// Creates the long-lived objects of a game in start-up order: time control (10 s per move),
// game Board, coordinate parser, interpreter (prints "feature done=0"), book, searcher.
void assembleGame(Game& game);
// Releases what assembleGame created (the engine itself keeps its objects to the end).
void releaseGame(Game& game);

}  // namespace pel
