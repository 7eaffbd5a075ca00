// -bookseed: how the switch is read, and that a seed fixes the book's choices whatever was
// drawn before it, while different seeds open differently.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/random.h"
#include "book/book.h"
#include "book/recording_output.h"
#include "frontend/options.h"

namespace {

using namespace pel;

struct SwitchCase {
    std::vector<std::string> args;
    bool book, seeded;
    unsigned seed;
    bool stdMoves;
};

TEST(BookSeedSwitch, TakesTheNextWordAndKeepsTheSkipOfBook) {
    const SwitchCase cases[] = {
        {{}, false, false, 0, false},
        {{"-bookseed", "5"}, false, true, 5, false},
        {{"-bookseed", "0"}, false, true, 0, false},
        {{"-bookseed", "4294967295"}, false, true, 4294967295u, false},
        {{"-book", "x", "-bookseed", "77", "-stdmoves"}, true, true, 77, true},
        {{"-bookseed", "7", "-bookseed", "9"}, false, true, 9, false},
        // -book skips the word after it, so this -bookseed is never seen and 5 is ignored.
        {{"-book", "-bookseed", "5"}, true, false, 0, false},
        // The word after -bookseed is its argument even when it looks like a switch.
        {{"-bookseed", "-book", "x"}, false, false, 0, false},
        {{"-bookseed", "-stdmoves"}, false, false, 0, false},
        {{"-bookseed"}, false, false, 0, false},
        {{"-bookseed", ""}, false, false, 0, false},
        {{"-bookseed", "4294967296"}, false, false, 0, false},
        {{"-bookseed", "99999999999999999999"}, false, false, 0, false},
        {{"-bookseed", "-5"}, false, false, 0, false},
        {{"-bookseed", "+5"}, false, false, 0, false},
        {{"-bookseed", "12a"}, false, false, 0, false},
        {{"-bookseed", " 12"}, false, false, 0, false},
    };
    const bool saved = bookEnabled;
    for (const SwitchCase& c : cases) {
        std::vector<std::string> words = c.args;
        std::vector<char*> argv{const_cast<char*>("pellandor")};
        for (std::string& w : words) argv.push_back(&w[0]);
        bookEnabled = false;
        const Options o = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string line;
        for (const std::string& w : c.args) line += "[" + w + "] ";
        EXPECT_EQ(c.book, bookEnabled) << line;
        EXPECT_EQ(c.seeded, o.bookSeeded) << line;
        if (c.seeded) {
            EXPECT_EQ(c.seed, o.bookSeed) << line;
        }
        EXPECT_EQ(c.stdMoves, o.stdMoves) << line;
    }
    bookEnabled = saved;
}

// A book that plays its own moves for both sides.
class BookSeedTest : public ::testing::Test {
protected:
    void SetUp() override { book = std::make_unique<OpeningBook>(&output); }
    void TearDown() override { seedRandom(1); }

    // The book's words for the first `plies` plies of a new game.
    std::vector<std::string> bookGame(int plies) {
        book->reset();
        std::vector<std::string> words;
        for (int i = 0; i < plies && book->chooseBookMove(); ++i) {
            words.push_back(book->nextMove);
            book->addMove(book->parseNextMove());
        }
        return words;
    }

    booktest::RecordingOutput output;
    std::unique_ptr<OpeningBook> book;
};

TEST_F(BookSeedTest, ASeedRepeatsItsGameWhateverWasDrawnBefore) {
    for (unsigned seed : {1u, 99u, 12345u, 4294967295u}) {
        book->seed(seed);
        const std::vector<std::string> first = bookGame(10);
        ASSERT_GE(first.size(), 4u) << "seed " << seed;  // the book may run out of lines early
        for (int draws : {0, 1, 3845}) {
            for (int i = 0; i < draws; ++i) nextRandom();
            book->seed(seed);
            EXPECT_EQ(first, bookGame(10)) << "seed " << seed << " after " << draws << " draws";
        }
    }
}

TEST_F(BookSeedTest, SeedsOpenDifferently) {
    // The first value after glibc's srand(seed), mod 4,890, picks the white line.
    const struct {
        unsigned seed;
        const char* first;
    } cases[] = {{1, "d4"}, {2, "e4"}, {99, "c4"}, {4294967295u, "Nf3"}};
    for (const auto& c : cases) {
        book->seed(c.seed);
        const std::vector<std::string> words = bookGame(1);
        ASSERT_EQ(1u, words.size()) << "seed " << c.seed;
        EXPECT_EQ(c.first, words[0]) << "seed " << c.seed;
    }
    // Seeds that open with the same move still go different ways later on.
    book->seed(2);
    const std::vector<std::string> two = bookGame(14);
    book->seed(3);
    const std::vector<std::string> three = bookGame(14);
    ASSERT_FALSE(two.empty());
    ASSERT_FALSE(three.empty());
    EXPECT_EQ(two[0], three[0]);
    EXPECT_NE(two, three);
}

}  // namespace
