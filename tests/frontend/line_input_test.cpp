// Standard input as lines while a search runs: what arrives is split into lines without waiting,
// partial lines wait for their newline, and the end of input hands over the last partial line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/input.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using pel::LineInput;

class LineInputTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        ASSERT_EQ(_pipe(fds, 1 << 20, _O_BINARY), 0);
#else
        ASSERT_EQ(pipe(fds), 0);
#endif
    }
    void TearDown() override {
        closeWriter();
#ifdef _WIN32
        _close(fds[0]);
#else
        close(fds[0]);
#endif
    }
    void send(const std::string& text) {
#ifdef _WIN32
        ASSERT_EQ(_write(fds[1], text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
#else
        ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
#endif
    }
    void closeWriter() {
        if (fds[1] < 0) return;
#ifdef _WIN32
        _close(fds[1]);
#else
        close(fds[1]);
#endif
        fds[1] = -1;
    }
    static std::vector<std::string> taken(LineInput& in) {
        std::vector<std::string> out(in.lines.begin(), in.lines.end());
        in.lines.clear();
        return out;
    }
    int fds[2] = {-1, -1};
};

TEST_F(LineInputTest, PollTakesWhatHasArrivedAndNeverWaits) {
    LineInput in(16, fds[0]);
    in.poll();  // nothing written yet: returns at once
    EXPECT_TRUE(in.lines.empty());
    EXPECT_FALSE(in.ended());

    send("isready\nstop\npart");
    in.poll();
    EXPECT_EQ(taken(in), (std::vector<std::string>{"isready", "stop"}));
    send("ial line\n\n  go  \n");
    in.poll();
    EXPECT_EQ(taken(in), (std::vector<std::string>{"partial line", "", "  go  "}));
    EXPECT_FALSE(in.ended());
}

TEST_F(LineInputTest, TheEndOfInputHandsOverTheLastPartialLine) {
    LineInput in(16, fds[0]);
    send("quit");
    closeWriter();
    in.wait();
    in.poll();
    EXPECT_EQ(taken(in), (std::vector<std::string>{"quit"}));
    EXPECT_TRUE(in.ended());
    in.wait();  // after the end: returns at once, adds nothing
    EXPECT_TRUE(in.lines.empty());
}

TEST_F(LineInputTest, LongLinesAreCutAtTheLimitAndZeroBytesKept) {
    LineInput in(8, fds[0]);
    send(std::string(20000, 'x') + "\nab");  // within a pipe's buffer: nothing reads yet
    send(std::string(1, '\0') + "cd\n");
    closeWriter();
    while (!in.ended()) in.wait();
    const std::vector<std::string> lines = taken(in);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(8, 'x'));
    EXPECT_EQ(lines[1], std::string("ab\0cd", 5));
}

TEST_F(LineInputTest, LineEndsAsTheSystemWritesThem) {
    LineInput in(64, fds[0]);
    send("uci\r\nstop\r");
    send("\nfen a\rb\n\r");
    closeWriter();
    while (!in.ended()) in.wait();
#ifdef _WIN32
    // CR LF ends a line; a CR elsewhere stays.
    EXPECT_EQ(taken(in), (std::vector<std::string>{"uci", "stop", "fen a\rb", "\r"}));
#else
    EXPECT_EQ(taken(in), (std::vector<std::string>{"uci\r", "stop\r", "fen a\rb", "\r"}));
#endif
}

}  // namespace
