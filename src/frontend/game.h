// The game controller: the game Board and the operations the interpreter needs.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/evaluator.h"
#include "frontend/options.h"
#include "frontend/timecontrol.h"
#include "movegen/attacks.h"
#include "notation/parser.h"
#include "search/level.h"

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
    // Creates the long-lived objects in start-up order; the interpreter prints "feature done=0".
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool userMove(const char* text);
    void setPosition(const char* fen);
    bool isStartPosition() const;
    void showMoves();
    // Plays the engine's move and returns its text; empty when there is no move to play.
    std::string think(float seconds);
    // The same under further limits; the book is asked only when `useBook`, the strength level
    // applies when `useLevel`. A search that a command abandoned (-listen) plays nothing and
    // gives the empty text.
    std::string think(const SearchLimits& limits, bool useBook, bool useLevel);
    // think's two halves: the search of the position (the level's limits when `useLevel`), and
    // the move played and its text (empty for no move; `searched`: it comes with a line).
    Move search(const SearchLimits& limits, bool useLevel);
    std::string play(Move m, bool searched);
    // -gui: a move for the side to move: the reply the engine expected to its last move when
    // that is the position, else the move of a short search; 0 when there is none.
    Move hint();
    // Takes back the last move played since the last set-up; false when there is none.
    bool undoMove();
    void benchmark();
    // Text of a move for the protocol (coordinate with separator, or pure coordinates with -stdmoves).
    std::string moveText(Move m, const Board& before);

    // In start-up order: created in this order, destroyed in the reverse one.
    TimeControl timeControl;       // 10 s per move
    std::unique_ptr<Board> board;  // replaced whole by setPosition
    CANMoveParser parser;
    std::unique_ptr<CommandInterpreter> interpreter;
    std::unique_ptr<OpeningBook> book;
    ZivEvaluator evaluator;  // the searcher's
    std::unique_ptr<AlphaBetaNegamaxSearcher> searcher;

    Options options;
    Listener* listener = nullptr;  // -listen only; not owned
    std::vector<Move> played;      // the moves made on `board` since it was set up
    int depthLimit = 0;            // -gui: xboard sd; 0: none
    // Strength: Skill Level (-level, the options), or UCI_Elo while limitStrength is set.
    int skill = MAX_SKILL;
    bool limitStrength = false;
    int elo = maximumElo();
    double strength() const { return limitStrength ? strengthForElo(elo) : skill; }
    // The levels' generator: seeded from -bookseed (or afresh at start-up) and again for every
    // new game, from the seed and the game's number.
    LevelRandom levelRandom;
    std::uint64_t levelSeed = 0;
    unsigned games = 0;
    void newGame();
    Move expectedReply = 0;  // -gui: to the engine's last move, on `expectedAfter`
    Board expectedAfter;
    Move ponderReply = 0;  // -gui: the expected reply while it stands made on `board` (pondering)
    // Some move of the side to move is legal.
    bool hasLegalMove();

    // Generated on the board and not leaving the mover's king attacked.
    static bool isLegalMove(Board& position, Move m, const AttackTables& tables) {
        return pel::isLegalMove(tables, position, m);
    }

    // -safetime: the allowance capped by the clock the engine has left.
    float safeAllowance(float seconds) const;
    // -gui: the allowance of an xboard reply to the whole-second `seconds` of the time control,
    // in fractions of a second from the clock when a level and a clock reading give one.
    float clockAllowance(int seconds) const;
    // -safetime: the allowance of a UCI go from its clock fields (10 s without any).
    float uciAllowance(const UciClock& clock) const;
};

}  // namespace pel
