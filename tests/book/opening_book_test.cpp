// OpeningBook: recording the game as SAN, matching it against the tables, what it prints in
// each protocol, when it stops, and the engine's handling of a book line that our SAN writer
// does not reproduce.
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/book.h"
#include "eval/evaluator.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "search/searcher.h"

namespace {

using namespace pel;

template <class F>
std::string captureStdout(F&& f) {
    ::testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// The objects of a running engine, wired as at start-up, with the book enabled.
class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBook = bookEnabled;
        bookEnabled = true;
        captureStdout([&] { game = std::make_unique<Game>(); });
        book = game->book.get();
    }
    void TearDown() override { bookEnabled = savedBook; }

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

    // Runs chooseBookMove, returning what it printed.
    std::string choose(bool& found) {
        return captureStdout([&] { found = book->chooseBookMove(); });
    }

    std::unique_ptr<Game> game;
    OpeningBook* book = nullptr;
    bool savedBook = false;
};

TEST_F(BookTest, ResetAndOneMoveGiveE4AndThenTheBlackE4Lines) {
    record({"e2e4", "e7e5", "g1f3"});
    EXPECT_STREQ("e4 e5 Nf3", book->gameText);
    EXPECT_EQ(3, book->plies);
    record({"e2e4"});
    EXPECT_STREQ("e4", book->gameText);
    EXPECT_EQ(1, book->plies);
    EXPECT_FALSE(book->board.whiteToMove());

    bool found = false;
    EXPECT_EQ("", choose(found));  // xboard: a book move prints nothing
    ASSERT_TRUE(found);
    EXPECT_EQ(1507, book->matchCount);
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
        bool found = false;
        choose(found);
        EXPECT_TRUE(found) << c.text;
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
    bool found = false;
    EXPECT_EQ("", choose(found));
    EXPECT_TRUE(found);
    EXPECT_GE(book->matchCount, 54);

    // 14 plies: not consulted, nothing printed, even in UCI mode and with matching lines.
    moves.push_back("d7d6");
    record(moves);
    EXPECT_EQ(14, book->plies);
    game->interpreter->protocol = PROTOCOL_UCI;
    book->matchCount = -7;
    EXPECT_EQ("", choose(found));
    EXPECT_FALSE(found);
    EXPECT_EQ(-7, book->matchCount) << "the tables were scanned";
}

TEST_F(BookTest, LeavingTheBookPrintsDashesOnlyForTheWhiteTable) {
    struct Case {
        std::vector<const char*> moves;
        const char* output;
    };
    const Case cases[] = {
        {{"a2a3", "h7h5"}, "--------------------\n"},  // White to move
        {{"a2a4"}, ""},                                // Black to move
        {{"g2g4", "d7d5", "h2h3"}, ""},
    };
    for (const std::uint8_t protocol : {PROTOCOL_XBOARD, PROTOCOL_UCI})
        for (const Case& c : cases) {
            game->interpreter->protocol = protocol;
            record(c.moves);
            bool found = true;
            EXPECT_EQ(c.output, choose(found)) << book->gameText;
            EXPECT_FALSE(found) << book->gameText;
            EXPECT_EQ(0, book->matchCount);
        }
}

TEST_F(BookTest, UciPrintsTheWholeChosenLineBeforeTheMove) {
    for (const std::vector<const char*>& moves :
         {std::vector<const char*>{}, std::vector<const char*>{"e2e4"}, std::vector<const char*>{"d2d4", "g8f6"}}) {
        game->interpreter->protocol = PROTOCOL_UCI;
        record(moves);
        bool found = false;
        const std::string out = choose(found);
        ASSERT_TRUE(found);
        ASSERT_EQ(0u, out.rfind("info pv ", 0)) << out;
        const std::string line = out.substr(8, out.size() - 9);
        EXPECT_EQ('\n', out.back());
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

        game->interpreter->protocol = PROTOCOL_XBOARD;
        EXPECT_EQ("", choose(found));
        EXPECT_TRUE(found);
    }
}

// "d4 Nf6 c4 e6 Nc3 Bb4 e3 b6 Ne2 ..." is the only white line after 4...b6. Its "Ne2" names two
// knights among the generated moves, one of them pinned: the engine must still play a legal move.
TEST_F(BookTest, AmbiguousBookWordNeverLeadsToAnIllegalMove) {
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
    choose(found);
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
