// OpeningBook: recording the game as SAN, matching it against the tables, what it reports,
// when it stops, and the engine's handling of a book line that our SAN writer does not
// reproduce.
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/unit_support.h"
#include "book/book.h"
#include "book/recording_output.h"
#include "eval/evaluator.h"
#include "frontend/game.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "search/searcher.h"

namespace {

using namespace pel;
using unit::captureStdout;

// A book of the test's own that reports to a recording output.
class BookTest : public ::testing::Test {
protected:
    void SetUp() override { book = std::make_unique<OpeningBook>(&output); }

    // Records coordinate moves (e2e4 ...) in the book from the start of a game.
    void record(const std::vector<const char*>& moves) {
        book->reset();
        Board b;
        CANMoveParser can;
        for (const char* c : moves) {
            const Move m = can.parse(c, b);
            book->addMove(m);
            b.doMove(m);
        }
    }

    // Runs chooseBookMove, with what it reports alone in `output`.
    bool choose() {
        output.clear();
        return book->chooseBookMove();
    }

    booktest::RecordingOutput output;
    std::unique_ptr<OpeningBook> book;
};

TEST_F(BookTest, ResetAndOneMoveGiveE4AndThenTheBlackE4Lines) {
    record({"e2e4", "e7e5", "g1f3"});
    EXPECT_STREQ("e4 e5 Nf3", book->gameText);
    EXPECT_EQ(3, book->plies);
    record({"e2e4"});
    EXPECT_STREQ("e4", book->gameText);
    EXPECT_EQ(1, book->plies);
    EXPECT_FALSE(book->board.whiteToMove());

    ASSERT_TRUE(choose());
    EXPECT_EQ(1507, book->matchCount);
    // The line the reply comes from.
    ASSERT_EQ(1u, output.lines.size());
    EXPECT_EQ(0, output.outOfBook);
    EXPECT_EQ(0u, output.lines[0].find(std::string("e4 ") + book->nextMove + " ")) << output.lines[0];
    std::set<std::string> replies;
    for (int i = 0; i < book->matchCount; ++i) {
        const char* line = blackBookLines[book->matches[i]];
        ASSERT_EQ(0, std::strncmp(line, "e4 ", 3)) << line;
        replies.insert(std::string(line + 3, std::strcspn(line + 3, " ")));
    }
    EXPECT_EQ(1u, replies.count(book->nextMove)) << book->nextMove;
    // The reply is read on the book board, where Black is to move.
    const Move reply = book->parseNextMove();
    EXPECT_GE(movePiece(reply), B_PAWN);
}

TEST_F(BookTest, MatchCountsOfRecordedTexts) {
    struct Case {
        std::vector<const char*> moves;
        const char* text;
        int matches;
    };
    const Case cases[] = {
        {{"d2d4", "g8f6"}, "d4 Nf6", 1010},
        {{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7", "f1e1", "b7b5"},
         "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5",
         -1},
        {{"d2d4", "g8f6", "c2c4", "e7e6", "b1c3", "f8b4", "e2e3", "b7b6"}, "d4 Nf6 c4 e6 Nc3 Bb4 e3 b6", 1},
    };
    for (const Case& c : cases) {
        record(c.moves);
        EXPECT_STREQ(c.text, book->gameText);
        EXPECT_TRUE(choose()) << c.text;
        int expected = c.matches;
        if (expected < 0) {  // count the matching entries directly
            expected = 0;
            for (int i = 0; i < whiteBookLineCount; ++i)
                expected += std::strncmp(whiteBookLines[i], c.text, std::strlen(c.text)) == 0;
            EXPECT_GE(expected, 133) << "the main line alone occurs 133 times";
        }
        EXPECT_EQ(expected, book->matchCount) << c.text;
    }
}

TEST_F(BookTest, ConsultedForThirteenPliesOnly) {
    // 13 plies of the main line: Black to move, still in the book.
    std::vector<const char*> moves = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4",
                                      "g8f6", "e1g1", "f8e7", "f1e1", "b7b5", "a4b3"};
    record(moves);
    EXPECT_TRUE(choose());
    EXPECT_GE(book->matchCount, 54);
    EXPECT_EQ(1u, output.lines.size());

    // 14 plies: not consulted and nothing reported, even with matching lines.
    moves.push_back("d7d6");
    record(moves);
    EXPECT_EQ(14, book->plies);
    book->matchCount = -7;
    EXPECT_FALSE(choose());
    EXPECT_TRUE(output.lines.empty());
    EXPECT_EQ(0, output.outOfBook);
    EXPECT_EQ(-7, book->matchCount) << "the tables were scanned";
}

TEST_F(BookTest, LeavingTheBookIsReportedOnlyForTheWhiteTable) {
    struct Case {
        std::vector<const char*> moves;
        int outOfBook;
    };
    const Case cases[] = {
        {{"a2a3", "h7h5"}, 1},  // White to move
        {{"a2a4"}, 0},          // Black to move
        {{"g2g4", "d7d5", "h2h3"}, 0},
    };
    for (const Case& c : cases) {
        record(c.moves);
        EXPECT_FALSE(choose()) << book->gameText;
        EXPECT_EQ(c.outOfBook, output.outOfBook) << book->gameText;
        EXPECT_TRUE(output.lines.empty()) << book->gameText;
        EXPECT_EQ(0, book->matchCount);
    }
}

TEST_F(BookTest, TheWholeChosenLineIsReportedBeforeTheMove) {
    for (const std::vector<const char*>& moves :
         {std::vector<const char*>{}, std::vector<const char*>{"e2e4"}, std::vector<const char*>{"d2d4", "g8f6"}}) {
        record(moves);
        ASSERT_TRUE(choose());
        ASSERT_EQ(1u, output.lines.size());
        EXPECT_EQ(0, output.outOfBook);
        const std::string& line = output.lines[0];
        EXPECT_EQ(' ', line.back()) << "trailing space kept";
        const char* const* table = book->board.whiteToMove() ? whiteBookLines : blackBookLines;
        const int count = book->board.whiteToMove() ? whiteBookLineCount : blackBookLineCount;
        bool inTable = false;
        for (int i = 0; i < count; ++i) inTable |= line == table[i];
        EXPECT_TRUE(inTable) << line;
        const std::size_t len = std::strlen(book->gameText);
        EXPECT_EQ(0u, line.compare(0, len, book->gameText));
        const std::size_t from = len ? len + 1 : 0;
        EXPECT_EQ(line.substr(from, line.find(' ', from) - from), book->nextMove);
    }
}

// The objects of a running engine, wired as at start-up, with the book enabled.
class BookGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBook = bookEnabled;
        bookEnabled = true;
        captureStdout([&] { game = std::make_unique<Game>(); });
    }
    void TearDown() override { bookEnabled = savedBook; }

    std::unique_ptr<Game> game;
    bool savedBook = false;
};

// "d4 Nf6 c4 e6 Nc3 Bb4 e3 b6 Ne2 ..." is the only white line after 4...b6. Its "Ne2" names two
// knights among the generated moves, one of them pinned: the engine must still play a legal move.
TEST_F(BookGameTest, AmbiguousBookWordNeverLeadsToAnIllegalMove) {
    OpeningBook* book = game->book.get();
    captureStdout([&] {
        book->reset();
        for (const char* m : {"d2d4", "g8f6", "c2c4", "e7e6", "b1c3", "f8b4", "e2e3", "b7b6"})
            ASSERT_TRUE(game->userMove(m)) << m;
    });
    ASSERT_STREQ("d4 Nf6 c4 e6 Nc3 Bb4 e3 b6", book->gameText);
    const AttackTables& tables = *game->searcher->attackTables;

    // Our writer tells the two knight moves apart: the legal one is Nge2.
    SANMoveParser san;
    const Move ng1e2 = makeMove(W_KNIGHT, G1, E2);
    EXPECT_EQ("Nge2", san.format(ng1e2, *game->board));

    bool found = false;
    captureStdout([&] { found = book->chooseBookMove(); });
    ASSERT_TRUE(found);
    ASSERT_EQ(1, book->matchCount);
    EXPECT_STREQ("d4 Nf6 c4 e6 Nc3 Bb4 e3 b6 Ne2 Ba6 Ng3 d5 Qa4+", whiteBookLines[book->matches[0]]);
    EXPECT_STREQ("Ne2", book->nextMove);
    const Move bookMove = book->parseNextMove();
    Board before(*game->board);
    const bool bookMoveLegal = Game::isLegalMove(before, bookMove, tables);

    std::string played;
    captureStdout([&] { played = game->think(0.05f); });
    ASSERT_FALSE(played.empty());
    MoveList list;
    generateMoves(tables, before, list);
    Move playedMove = 0;
    for (Move m : list)
        if (game->moveText(m, before) == played) playedMove = m;
    ASSERT_NE(0u, playedMove) << played;
    EXPECT_TRUE(Game::isLegalMove(before, playedMove, tables)) << played;
    if (!bookMoveLegal) {
        EXPECT_NE(bookMove, playedMove) << "the pinned knight was played";
    }
    // The game board and the book board agree after the move.
    EXPECT_TRUE(*game->board == book->board);
    EXPECT_EQ(9, book->plies);
}

}  // namespace
