// Command interpreter for the xboard and UCI command sets; the protocol-aware output point.
#pragma once
#include <cstdint>
#include <string>

#include "book/book_output.h"
#include "search/search_output.h"

namespace pel {

class Game;
struct SearchLimits;

constexpr std::uint8_t PROTOCOL_XBOARD = 1;
constexpr std::uint8_t PROTOCOL_UCI = 2;

extern const char* const VERSION_TEXT;
extern const char* const AUTHORS_TEXT;
extern const unsigned char fold_table[256];

int compareNoCase(const char* a, const char* b);

class CommandInterpreter final : public SearchOutput, public BookOutput {
public:
    // The commands come from one table per protocol (interpreter.cpp): a row says what a
    // command does between searches, and what a line of it does while a search runs.

    // The switch a command needs; without it its word is ignored between searches. During a
    // search its rules hold whenever the input is read (-listen).
    enum Needs : std::uint8_t { ANY, LISTEN, GUI };
    // What a line does while a search runs, as the listener carries it out. "In order": no
    // line waits before it, or, in analysis, none that ends the pass.
    enum During : std::uint8_t {
        WAITS,      // kept, and carried out in its turn once the search has ended
        STARTS,     // waits, and starts a search of its own: a later ?, ponderhit or abandoning
                    // line is for that one, and a go infinite waiting for its stop waits no more
        QUITS,      // ends the process at once
        ANSWERED,   // carried out at once
        IN_ORDER,   // carried out at once when in order, else waits
        PROGRESS,   // the progress line at once when in order, else waits
        DROPPED,    // answered with nothing
        STOPS,      // ends the search with its best move; a second one waits for the next search
        MOVES_NOW,  // ends the search with its best move, unless a search waits ahead: then waits
        PONDERHIT,  // a ponder search goes on as the search of the move, under its go's clock;
                    // waits when no ponder search runs or a search waits ahead
        ABANDONS,   // waits, and ends the search without a move unless a search waits ahead
                    // (in analysis: the pass, which resumes once the lines have been carried out)
        HIT_MISS,   // xboard pondering: the expected reply goes on as the search of the move,
                    // under the clock of the latest time; any other move abandons
    };
    struct Command {
        const char* name;  // compared exactly with the command word; unique in its table
        Needs needs;
        During searching;  // during a search (xboard: of the engine's own move)
        During analysing;  // during xboard analysis (UCI: the same as searching)
        During pondering;  // while xboard ponders, until the user's move (UCI: as searching)
        // Between searches, with the words after the command word; nullptr: nothing to do.
        void (*run)(CommandInterpreter& interpreter, char*& words);
    };
    struct Table {
        const Command* first;
        const Command* last;
        const Command* begin() const { return first; }
        const Command* end() const { return last; }
    };
    // The commands of a protocol, in the order of dispatch.
    static Table commands(std::uint8_t protocol);
    // The row of a command word in a protocol's table, whatever it needs; nullptr: none.
    static const Command* find(std::uint8_t protocol, const char* word);

    explicit CommandInterpreter(Game* game);

    // Runs the row of the line's first word, when there is one and its switch is given.
    void execute(char* line);
    void enterXboardMode();
    void enterUciMode();
    void printBookLine(const char* text) override;
    void printOutOfBook() override;
    void printThinking(int depth, int score, int centiseconds, std::uint64_t nodes, const char* text) override;
    void printAnalysed(std::uint64_t nodes) override;
    void printSearchSummary(double seconds, int speed) override;
    void printMated() override;
    void printResign() override;
    void printReport(const SearchReport& report) override;
    void printCurrentMove(int depth, const char* move, int number) override;
    // xboard's progress line during analysis (the "." command).
    void printProgress();

    Game* game;
    std::uint8_t protocol = PROTOCOL_XBOARD;
    bool forceMode = false;

    // -listen: xboard analysis, and whether its position has yet to be analysed.
    bool analyzing = false;
    bool analysisDue = false;
    // -listen: analyses the position until a command arrives (or the search ends by itself).
    void analyze();

    // -gui: xboard's hard and easy.
    bool ponderNext = false;
    // While pondering (from the listener): when the usermove `line` is the expected reply, the
    // search goes on as the search of the move under the clock as it stands now; true then.
    bool ponderHit(const std::string& line);

private:
    static const Command xboardCommands[];
    static const Command uciCommands[];

    bool listening() const;
    bool available(Needs needs) const;
    void replyWithMove();
    // The limits of the engine's move by the time control; prints its tl and Searching lines.
    SearchLimits moveLimits();
    bool ponder();
    void protoverCommand();
    void userMoveCommand(char*& cursor);
    void setboardCommand(char*& cursor);
    void analyzeCommand();
    void newCommand();
    void levelCommand(char*& cursor);
    void setoptionCommand(char*& cursor);
    void positionCommand(char*& cursor);
    void uciGo(char*& cursor);
    void hintCommand();
    void xboardOption(const char* setting);
    void setOption(const char* name, const char* value);
};

// Decimal reading of an argument: leading spaces, optional sign, leading digits; saturates.
int readNumber(const char* text);

}  // namespace pel
