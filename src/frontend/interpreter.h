// Command interpreter for the xboard and UCI command sets; the protocol-aware output point.
#pragma once
#include <cstdint>
#include <string>

#include "book/book_output.h"
#include "search/search_output.h"

namespace pel {

class Game;

constexpr std::uint8_t PROTOCOL_XBOARD = 1;
constexpr std::uint8_t PROTOCOL_UCI = 2;

extern const char* const VERSION_TEXT;
extern const char* const AUTHORS_TEXT;
extern const unsigned char fold_table[256];

int compareNoCase(const char* a, const char* b);

class CommandInterpreter final : public SearchOutput, public BookOutput {
public:
    explicit CommandInterpreter(Game* game);

    void execute(char* line);
    void enterXboardMode();
    void enterUciMode();
    void printBookLine(const char* text) override;
    void printThinking(int depth, int score, int centiseconds, std::uint64_t nodes, const char* text) override;
    void printSearchSummary(double seconds, int speed) override;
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

private:
    bool listening() const;
    void listenCommand(const char* cmd, char*& cursor);
    void replyWithMove();
    void userMoveCommand(const char* move);
    void levelCommand(const char* mps, const char* base, const char* inc);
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
