#include "book/book.h"

#include <cstdio>
#include <cstring>

#include "board/random.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

namespace pel {

bool bookEnabled = false;

OpeningBook::OpeningBook(BookOutput* o) : gameText(), nextMove(), matches(), output(o) {}

void OpeningBook::reset() {
    board.setPositionWithString(START_POSITION);
    plies = 0;
    gameText[0] = '\0';
    nextMove[0] = '\0';
    offBook = false;
}

void OpeningBook::seed(unsigned value) { seedRandom(value); }

void OpeningBook::addMove(Move m) {
    // A move that is not a generated move of the book board (the game left the book's line,
    // for instance after a set-up) would corrupt that board: recording stops until the next
    // reset, and only the plies go on counting, so that the book falls silent after fourteen.
    if (!offBook) {
        MoveList list;
        generateMoves(parser.attackTables(), board, list);
        bool generated = false;
        for (Move g : list) generated |= g == m;
        offBook = !generated;
    }
    if (offBook) {
        plies += 1;
        return;
    }
    const std::string text = parser.format(m, board);
    const std::size_t len = std::strlen(gameText);
    const std::size_t need = (len ? 1 : 0) + text.size();
    // Only the first plies are ever matched; a long game simply stops growing the text.
    if (len + need < sizeof gameText) {
        if (len) gameText[len] = ' ';
        std::memcpy(gameText + len + (len ? 1 : 0), text.c_str(), text.size() + 1);
    }
    board.doMove(m);
    plies += 1;
}

bool OpeningBook::chooseBookMove(Board* gameBoard) {
    if (plies > 13) return false;
    matchCount = 0;
    const std::size_t L = std::strlen(gameText);
    const char* line = nullptr;
    // Off the book board, the side to move follows the plies played since the reset.
    const bool white = offBook ? (plies % 2 == 0) : board.whiteToMove();
    const char* const* table = white ? whiteBookLines : blackBookLines;
    const int count = white ? whiteBookLineCount : blackBookLineCount;
    if (white && L == 0 && !offBook) {
        line = table[nextRandom() % count];
    } else {
        if (!offBook)
            for (int i = 0; i < count && matchCount < 4096; ++i)
                if (std::strncmp(table[i], gameText, L) == 0) matches[matchCount++] = i;
        if (matchCount == 0) {
            if (white) output->printOutOfBook();
            return false;
        }
        line = table[matches[nextRandom() % matchCount]];
    }
    const std::size_t lineLen = std::strlen(line);
    std::size_t pos = L == 0 ? 0 : L + 1;
    std::size_t n = 0;
    while (pos < lineLen && line[pos] != ' ' && n + 1 < sizeof nextMove) nextMove[n++] = line[pos++];
    nextMove[n] = '\0';
    if (n == 0) {
        output->printBookLine(line);
        return false;
    }
    if (gameBoard && !isLegalMove(parser.attackTables(), *gameBoard, parseNextMove())) return false;
    output->printBookLine(line);
    return true;
}

Move OpeningBook::parseNextMove() { return parser.parse(nextMove, board); }

}  // namespace pel
