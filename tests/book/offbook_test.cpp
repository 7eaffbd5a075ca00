// The book only plays legal moves of the game Board, and a game that leaves the book board's
// line stops being recorded instead of corrupting it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/unit_support.h"
#include "book/book.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "search/searcher.h"

namespace pel {
namespace {

class OffBook : public ::testing::Test {
protected:
    void SetUp() override {
        unit::captureStdout([&] { game = std::make_unique<Game>(); });
        bookEnabled = true;
        game->searcher->post = false;
        game->timeControl.setSecondsPerMove(0);
    }
    void TearDown() override { bookEnabled = false; }
    std::string run(const char* line) {
        std::string copy(line);
        return unit::captureStdout([&] { game->interpreter->execute(&copy[0]); });
    }
    std::unique_ptr<Game> game;
};

TEST_F(OffBook, ASetUpPositionIsSearchedWhenTheBookMoveIsIllegalThere) {
    // Black to move with a lone king: no book line can give a legal move here.
    run("setboard 8/8/8/8/8/2k5/8/K7 b - - 0 1");
    for (int i = 0; i < 6; ++i) {
        const Board before(*game->board);
        const std::string out = run("go");
        ASSERT_NE(std::string::npos, out.find("Analysed:")) << "searched, not taken from the book\n" << out;
        ASSERT_NE(std::string::npos, out.find("\nmove ")) << out;
        ASSERT_FALSE(*game->board == before);
    }
    // The book board was left alone: still the start position plus what it could record.
    Board start;
    EXPECT_TRUE(game->book->offBook);
    EXPECT_TRUE(game->book->board == start);
}

TEST_F(OffBook, RecordingStopsWhenAMoveDoesNotFitTheBookBoard) {
    run("new");
    run("force");
    run("usermove e2e4");
    ASSERT_STREQ("e4", game->book->gameText);
    ASSERT_FALSE(game->book->offBook);
    const Board bookBoard(game->book->board);
    // Set up another position: its moves are not moves of the book board.
    run("setboard 4k3/8/8/8/8/8/8/R3K3 b Q - 0 1");
    run("usermove e8d8");
    EXPECT_TRUE(game->book->offBook);
    EXPECT_STREQ("e4", game->book->gameText);
    EXPECT_TRUE(game->book->board == bookBoard);
    EXPECT_EQ(2, game->book->plies);
    // White to move by the count of plies: no line matches, so the twenty dashes are printed.
    const std::string out = run("go");
    EXPECT_EQ(0u, out.find("Searching during 0 seconds.\n--------------------\n")) << out;
    // new starts over with a recording book.
    run("new");
    EXPECT_FALSE(game->book->offBook);
    EXPECT_EQ(0, game->book->plies);
}

TEST_F(OffBook, EveryMoveOfABookGameFromTheStartIsLegal) {
    // Engine against itself from the start, the book choosing while it can.
    run("new");
    for (int ply = 0; ply < 16; ++ply) {
        const Board before(*game->board);
        const std::string out = run("go");
        const std::size_t at = out.find("\nmove ");
        ASSERT_NE(std::string::npos, at) << out;
        std::string word = out.substr(at + 6);
        word = word.substr(0, word.find('\n'));
        // The move was legal in the position before it.
        Board probe(before);
        MoveList list;
        generateMoves(*game->searcher->attackTables, probe, list);
        bool found = false;
        for (Move m : list) {
            if (game->parser.format(m, probe) != word) continue;
            probe.doMove(m);
            found = legalAfterMove(*game->searcher->attackTables, probe);
            probe.undoMove(m);
        }
        ASSERT_TRUE(found) << word;
    }
}

}  // namespace
}  // namespace pel
