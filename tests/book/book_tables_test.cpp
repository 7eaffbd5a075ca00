// The compiled-in line tables: sizes, sharing, order, proportions, match counts and the form of
// every word, each line replayed with the SAN reader and written back with the SAN writer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/book.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/parser.h"

namespace {

using namespace pel;

const char* const kShortOpen = "e4 e5 Nf3 Nf6 Nxe5 d6 Nf3 Nxe4 Nc3 Bf5 Qe2";
// Our writer writes the ninth move as Nge2 (the pinned c3 knight also reaches e2 among the
// generated moves), so this line never matches past "b6".
const char* const kShortNimzo = "d4 Nf6 c4 e6 Nc3 Bb4 e3 b6 Ne2 Ba6 Ng3 d5 Qa4+";
const char* const kMainLine = "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O ";

struct TableRef {
    const char* name;
    const char* const* lines;
    int count;
};
const TableRef kWhite{"white", whiteBookLines, whiteBookLineCount};
const TableRef kBlack{"black", blackBookLines, blackBookLineCount};

std::vector<std::string> words(const char* text) {
    std::istringstream is(text);
    std::vector<std::string> out;
    std::string w;
    while (is >> w) out.push_back(w);
    return out;
}

std::set<std::string> distinctTexts(const TableRef& t) { return {t.lines, t.lines + t.count}; }

TEST(BookTablesTest, SizesAndSharedTexts) {
    ASSERT_EQ(4890, whiteBookLineCount);
    ASSERT_EQ(3221, blackBookLineCount);
    const std::set<std::string> w = distinctTexts(kWhite), b = distinctTexts(kBlack);
    EXPECT_EQ(3868u, w.size());
    EXPECT_EQ(2672u, b.size());
    std::vector<std::string> both;
    std::set_intersection(w.begin(), w.end(), b.begin(), b.end(), std::back_inserter(both));
    EXPECT_EQ(303u, both.size());

    // Equal texts are one stored string, in either table.
    std::map<std::string, const char*> storage;
    std::set<const char*> pointers;
    for (const TableRef* t : {&kWhite, &kBlack})
        for (int i = 0; i < t->count; ++i) {
            const char* p = t->lines[i];
            pointers.insert(p);
            auto it = storage.emplace(p, p).first;
            EXPECT_EQ(it->second, p) << t->name << "[" << i << "] is a second copy of " << p;
        }
    EXPECT_EQ(6237u, storage.size());
    EXPECT_EQ(6237u, pointers.size());
}

TEST(BookTablesTest, EveryEntryHasSixteenWordsAndOneTrailingSpaceExceptTheTwoShortLines) {
    for (const TableRef* t : {&kWhite, &kBlack}) {
        std::multiset<std::string> shortOnes;
        for (int i = 0; i < t->count; ++i) {
            const std::string s = t->lines[i];
            const std::vector<std::string> w = words(t->lines[i]);
            std::string rebuilt;
            for (const std::string& x : w) rebuilt += x + " ";
            if (w.size() == 16) {
                EXPECT_EQ(rebuilt, s) << t->name << "[" << i << "]";
            } else {
                shortOnes.insert(s);
                EXPECT_EQ(rebuilt, s + " ") << t->name << "[" << i << "]";
            }
            for (const std::string& x : w) EXPECT_LE(x.size(), 6u) << x << " in " << s;
        }
        if (t == &kWhite) EXPECT_EQ((std::multiset<std::string>{kShortOpen, kShortNimzo}), shortOnes);
        else EXPECT_TRUE(shortOnes.empty());
    }
}

TEST(BookTablesTest, FirstWordsAndTheMainLine) {
    struct Case {
        const TableRef* table;
        std::map<std::string, int> firstWords;
        int mainLine;
    };
    const Case cases[] = {
        {&kWhite,
         {{"e4", 2345},
          {"d4", 1600},
          {"c4", 547},
          {"Nf3", 364},
          {"g3", 22},
          {"b3", 7},
          {"f4", 3},
          {"Nc3", 1},
          {"a3", 1}},
         133},
        {&kBlack,
         {{"e4", 1507},
          {"d4", 1136},
          {"c4", 288},
          {"Nf3", 251},
          {"g3", 18},
          {"f4", 12},
          {"b3", 4},
          {"Nc3", 1},
          {"a3", 1},
          {"b4", 1},
          {"e3", 1},
          {"h3", 1}},
         54},
    };
    for (const Case& c : cases) {
        std::map<std::string, int> firsts;
        int main = 0;
        for (int i = 0; i < c.table->count; ++i) {
            firsts[words(c.table->lines[i]).at(0)]++;
            main += std::strcmp(c.table->lines[i], kMainLine) == 0;
        }
        EXPECT_EQ(c.firstWords, firsts) << c.table->name;
        EXPECT_EQ(c.mainLine, main) << c.table->name;
    }
}

TEST(BookTablesTest, SortedInByteOrderWithTheSampleEntries) {
    for (const TableRef* t : {&kWhite, &kBlack})
        for (int i = 1; i < t->count; ++i)
            ASSERT_LE(std::strcmp(t->lines[i - 1], t->lines[i]), 0) << t->name << "[" << i << "]";
    EXPECT_STREQ("Nc3 d5 d4 e6 Nf3 Nf6 Bg5 Bb4 e3 h6 Bf4 a6 Ne5 c5 dxc5 Bxc5 ", whiteBookLines[0]);
    EXPECT_STREQ("Nc3 c5 Nf3 Nf6 e4 d6 g3 g6 Bg2 Bg7 O-O Nc6 d3 O-O h3 Rb8 ", blackBookLines[0]);
    EXPECT_STREQ("Nf3 Nf6 b3 d5 Bb2 Bg4 e3 Nbd7 Be2 e6 Ne5 Nxe5 Bxe5 Bxe2 Qxe2 c6 ", blackBookLines[1]);
    EXPECT_STRNE(blackBookLines[1], blackBookLines[2]);
}

// Most lines that a recorded game text (the first k words, no trailing space) matches by a plain
// character-prefix comparison, over every prefix of every line that the table is consulted for.
// Every matching line must go on with a space there, or the next move would be read from the
// middle of a word (a game that castled short matching a line with O-O-O would read "O").
struct MostMatches {
    int count = 0;
    std::vector<std::string> texts;
    int midWord = 0;
};
MostMatches mostMatches(const TableRef& t, bool whiteToMove) {
    std::set<std::string> recorded;
    for (int i = 0; i < t.count; ++i) {
        const std::vector<std::string> w = words(t.lines[i]);
        std::string text;
        for (std::size_t k = 1; k <= w.size(); ++k) {
            text += (k > 1 ? " " : "") + w[k - 1];
            if (k % 2 == (whiteToMove ? 0 : 1)) recorded.insert(text);
        }
    }
    MostMatches best;
    for (const std::string& r : recorded) {
        int n = 0;
        for (int i = 0; i < t.count; ++i)
            if (std::strncmp(t.lines[i], r.c_str(), r.size()) == 0) {
                ++n;
                if (t.lines[i][r.size()] != ' ') ++best.midWord;
            }
        if (n > best.count) best = MostMatches{n, {}, best.midWord};
        if (n == best.count) best.texts.push_back(r);
    }
    return best;
}

TEST(BookTablesTest, LargestMatchCountsOfRecordedTexts) {
    const MostMatches black = mostMatches(kBlack, false);
    EXPECT_EQ(1507, black.count);
    EXPECT_EQ(std::vector<std::string>{"e4"}, black.texts);
    const MostMatches white = mostMatches(kWhite, true);
    EXPECT_EQ(1010, white.count);
    EXPECT_EQ(std::vector<std::string>{"d4 Nf6"}, white.texts);
    EXPECT_LE(std::max(black.count, white.count), 4096);
    EXPECT_EQ(0, black.midWord);
    EXPECT_EQ(0, white.midWord);
}

bool hasLegalMove(const AttackTables& tables, Board& b) {
    MoveList list;
    generateMoves(tables, b, list);
    for (Move m : list) {
        b.doMove(m);
        const bool legal = legalAfterMove(tables, b);
        b.undoMove(m);
        if (legal) return true;
    }
    return false;
}

// Each word is read by our SAN reader, must be a generated legal move that is neither a
// promotion nor mate, and must be exactly what our SAN writer writes for that move.
TEST(BookTablesTest, EveryLineReplaysAndWritesBackWordForWord) {
    SANMoveParser san;
    const AttackTables& tables = san.attackTables();
    std::set<const char*> done;
    for (const TableRef* t : {&kWhite, &kBlack})
        for (int i = 0; i < t->count; ++i) {
            const char* text = t->lines[i];
            if (!done.insert(text).second) continue;
            const bool flawed = std::strcmp(text, kShortNimzo) == 0;
            const std::vector<std::string> w = words(text);
            Board b;
            for (std::size_t k = 0; k < w.size() && !(flawed && k == 8); ++k) {
                const Move m = san.parse(w[k].c_str(), b);
                MoveList list;
                generateMoves(tables, b, list);
                ASSERT_NE(std::find(list.begin(), list.end(), m), list.end()) << w[k] << " in " << text;
                EXPECT_FALSE(m & PROMOTION) << w[k] << " in " << text;
                EXPECT_EQ(w[k], san.format(m, b)) << "word " << k << " of " << text;
                b.doMove(m);
                ASSERT_TRUE(legalAfterMove(tables, b)) << w[k] << " in " << text;
                EXPECT_TRUE(hasLegalMove(tables, b)) << w[k] << " ends the game in " << text;
            }
        }
}

#ifdef __GLIBC__
// The engine's first book move uses the 3,846th value of the unseeded generator (3,845 are
// drawn while the bit tables are built). glibc's unseeded rand() is random() seeded with 1; a
// private copy of that generator leaves the process's own sequence alone.
TEST(BookTablesTest, FirstBookMoveOfAFreshEngineOpensWithE4) {
    random_data generator{};
    char state[128];
    ASSERT_EQ(0, initstate_r(1, state, sizeof state, &generator));
    std::int32_t r = 0;
    for (int i = 0; i < 3846; ++i) random_r(&generator, &r);
    const char* line = whiteBookLines[r % whiteBookLineCount];
    EXPECT_EQ(0, std::strncmp(line, "e4 ", 3)) << r % whiteBookLineCount << ": " << line;
}
#endif

}  // namespace
