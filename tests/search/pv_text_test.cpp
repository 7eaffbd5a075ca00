// The principal-variation text stays inside its 512-character buffer however long the line is.
// No real search makes a line long enough (it is at most the depth plus the capture plies), so the
// test posts long lines of its own.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "eval/evaluator.h"
#include "notation/parser.h"
#include "search/search_support.h"
#include "search/searcher.h"
#include "search/searcher_fixture.h"

namespace {

using namespace pel;
using searchtest::SearchEvent;

class PvTextTest : public searchtest::SearcherTest {
protected:

    // Makes `line` `count` moves from the start position: the prefix, then the cycle over and
    // over; returns the text of each.
    std::vector<std::string> fill(const std::vector<const char*>& prefix, const std::vector<const char*>& cycle,
                                  int count) {
        Board b;
        std::vector<std::string> texts;
        line.clear();
        for (int i = 0; i < count; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            const char* text = k < prefix.size() ? prefix[k] : cycle[(k - prefix.size()) % cycle.size()];
            const Move m = can.parse(text, b);
            line.push_back(m);
            texts.push_back(can.format(m, b));
            b.doMove(m);
        }
        return texts;
    }

    // Posts the line as the thinking line of a pass from the start position.
    void post(std::int32_t score, int depth) {
        const Board root;
        searcher->postLine(root, line.data(), static_cast<int>(line.size()), score, depth);
    }

    CANMoveParser can;
    std::vector<Move> line;
};

TEST_F(PvTextTest, StopsAtTheLastWholeMoveThatFits) {
    struct Case {
        const char* name;
        std::vector<const char*> prefix, cycle;
        int count;
    };
    const std::vector<const char*> knights = {"g1f3", "g8f6", "f3g1", "f6g8"};
    const Case cases[] = {
        {"knights out and back, five-character moves", {}, knights, 200},
        {"the longest line the table holds", {}, knights, 510},
        // Two "O-O" make 86 moves exactly 512 characters: one too many for the terminating zero.
        {"captures and both castlings first",
         {"e2e4", "d7d5", "e4d5", "g8f6", "g1f3", "f6d5", "f1c4", "e7e6", "e1g1", "f8e7", "b1c3", "e8g8"},
         {"c3b1", "b8c6", "b1c3", "c6b8"},
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> texts = fill(c.prefix, c.cycle, c.count);
        output.events.clear();
        post(17, 9);
        const std::vector<SearchEvent> thinking = output.thinking();
        ASSERT_EQ(1u, thinking.size());
        EXPECT_EQ(9, thinking[0].depth);
        EXPECT_EQ(17, thinking[0].score);
        const std::string& text = thinking[0].text;

        // The buffer holds 511 characters and the terminating zero.
        EXPECT_LE(text.size(), 511u);
        std::string expected;
        std::size_t whole = 0;
        while (whole < texts.size() && expected.size() + texts[whole].size() + 1 <= 511) {
            expected += texts[whole] + " ";
            ++whole;
        }
        EXPECT_EQ(expected, text);
        if (!c.prefix.empty()) {
            EXPECT_NE(std::string::npos, text.find("e4xd5 "));
            std::size_t castlings = 0;
            for (std::size_t at = text.find("O-O "); at != std::string::npos; at = text.find("O-O ", at + 1))
                ++castlings;
            EXPECT_EQ(2u, castlings);
        }
        EXPECT_LT(whole, texts.size());  // the line really was cut
        EXPECT_EQ(text, searcher->principalVariationText());
    }
}

TEST_F(PvTextTest, EachMoveIsWrittenInThePositionWhereItIsPlayed) {
    // The kings leave e1 and e8, then the queens go e1-g1 and e8-g8: not castling any more.
    fill({"e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5", "e1e2", "e8e7", "d1e1", "d8e8", "e1g1", "e8g8"}, {}, 12);
    post(-40, 12);
    const std::string text = "e2-e4 e7-e5 g1-f3 g8-f6 f1-c4 f8-c5 e1-e2 e8-e7 d1-e1 d8-e8 e1-g1 e8-g8 ";
    EXPECT_EQ(text, searcher->principalVariationText());
    const std::vector<SearchEvent> thinking = output.thinking();
    ASSERT_EQ(1u, thinking.size());
    EXPECT_EQ(text, thinking[0].text);
    EXPECT_EQ(12, thinking[0].depth);
    EXPECT_EQ(-40, thinking[0].score);
}

}  // namespace
