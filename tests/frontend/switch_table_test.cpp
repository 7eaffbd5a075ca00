// The switch table against the readers of the command line: --help lists its rows, every
// option switch sets something, and the word after a switch that takes one is its own for the
// options and for --help and --version alike.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/book.h"
#include "frontend/interpreter.h"
#include "frontend/options.h"
#include "search/search_support.h"

namespace {

using namespace pel;
using searchtest::captureStdout;

// The switch as --help shows it, without the help: "-h, --help", "-level N".
std::string shown(const Switch& s) {
    std::string text = s.names[0];
    if (s.names[1]) text += std::string(", ") + s.names[1];
    if (s.argument) text += std::string(" ") + s.argument;
    return text;
}

class SwitchTableTest : public ::testing::Test {
protected:
    void SetUp() override { savedBook = bookEnabled; }
    void TearDown() override { bookEnabled = savedBook; }

    // Options and the book switch after reading `args`.
    struct Read {
        Options options;
        bool book = false;
    };
    static std::vector<char*> argv(std::vector<std::string>& args) {
        std::vector<char*> v{const_cast<char*>("pellandor")};
        for (std::string& a : args) v.push_back(&a[0]);
        return v;
    }
    static Read parse(std::vector<std::string> args) {
        std::vector<char*> v = argv(args);
        bookEnabled = false;
        Read r;
        r.options = parseCommandLine(static_cast<int>(v.size()), v.data());
        r.book = bookEnabled;
        return r;
    }
    static bool same(const Read& a, const Read& b) {
        const Options &x = a.options, &y = b.options;
        return a.book == b.book && x.stdMoves == y.stdMoves && x.safeTime == y.safeTime &&
               x.bookSeeded == y.bookSeeded && x.bookSeed == y.bookSeed && x.listen == y.listen && x.gui == y.gui &&
               x.level == y.level;
    }
    // Whether --help or --version ends the program, and what it printed.
    static bool info(std::vector<std::string> args, std::string& printed) {
        std::vector<char*> v = argv(args);
        bool requested = false;
        printed = captureStdout([&] { requested = printInfoRequested(static_cast<int>(v.size()), v.data()); });
        return requested;
    }

    bool savedBook = false;
};

// Every row has its line in --help, in the table's order: the switch, then the first line of
// its help; no other line names a switch.
TEST_F(SwitchTableTest, HelpListsTheTablesSwitchesInItsOrder) {
    std::vector<std::string> listed;
    std::istringstream in(usageText());
    for (std::string l; std::getline(in, l);)
        if (l.rfind("  -", 0) == 0) listed.push_back(l);
    std::size_t i = 0;
    for (const Switch& s : switches()) {
        SCOPED_TRACE(shown(s));
        ASSERT_LT(i, listed.size());
        const std::string& line = listed[i++];
        const std::string help = std::string(s.help).substr(0, std::string(s.help).find('\n'));
        EXPECT_EQ(line.rfind("  " + shown(s) + " ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - help.size()), help) << line;
        EXPECT_EQ(line.find_first_not_of(' ', 2 + shown(s).size()), line.size() - help.size()) << line;
    }
    EXPECT_EQ(i, listed.size());
    std::string printed;
    EXPECT_TRUE(info({"--help"}, printed));
    EXPECT_EQ(printed, usageText());
    EXPECT_TRUE(info({"--version"}, printed));
    EXPECT_EQ(printed, std::string("Pellandor ") + VERSION_TEXT + "\n");
}

// A switch that sets options changes them, with its word or without one (last on the line);
// the info switches set none.
TEST_F(SwitchTableTest, EveryOptionSwitchSetsSomething) {
    const Read none = parse({});
    for (const Switch& s : switches())
        for (const char* name : s.names) {
            if (!name) continue;
            SCOPED_TRACE(name);
            EXPECT_NE(s.set == nullptr, s.print == nullptr);
            const Read with = parse({name, "7"});
            EXPECT_EQ(same(with, none), s.set == nullptr);
            if (s.argument) parse({name});  // without its word: no fault
        }
}

// The word after a switch that takes one is its own, however it reads: no option and no
// --version comes from it; after a switch that takes none the next word is read.
TEST_F(SwitchTableTest, TheWordAfterASwitchIsItsOwnForEveryReader) {
    ASSERT_EQ(parse({"-level", "7"}).options.level, 7);
    const std::string version = std::string("Pellandor ") + VERSION_TEXT + "\n";
    for (const Switch& s : switches())
        for (const char* name : s.names) {
            if (!name) continue;
            SCOPED_TRACE(name);
            const bool takesWord = s.argument != nullptr;
            EXPECT_EQ(parse({name, "-level", "7"}).options.level, takesWord ? -1 : 7);
            std::string printed;
            EXPECT_EQ(info({name, "--version"}, printed), !takesWord);
            const std::string own = s.print ? captureStdout(s.print) : version;
            EXPECT_EQ(printed, takesWord ? "" : own);
        }
}

}  // namespace
