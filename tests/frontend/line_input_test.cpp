// Standard input as lines while a search runs: what arrives is split into lines without waiting,
// partial lines wait for their newline, the end of input hands over the last partial line, lines
// too long for the command buffer are dropped whole, and what the waiting lines cost stops the
// reading at the limit.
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
        std::vector<std::string> out;
        while (!in.empty()) out.push_back(in.take());
        return out;
    }
    int fds[2] = {-1, -1};
};

TEST_F(LineInputTest, PollTakesWhatHasArrivedAndNeverWaits) {
    LineInput in(16, fds[0]);
    in.poll();  // nothing written yet: returns at once
    EXPECT_TRUE(in.empty());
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
    EXPECT_TRUE(in.empty());
}

TEST_F(LineInputTest, LinesLongerThanTheLimitAreDroppedWholeAndZeroBytesKept) {
    LineInput in(8, fds[0]);
    send("quit" + std::string(16, ' ') + "x\n");  // its first word is never seen
    send(std::string(8, 'x') + "\n" + std::string(9, 'y') + "\n");
    send(std::string(20000, 'z') + "\nab");  // longer than one read
    send(std::string(1, '\0') + "cd\n" + std::string(12, 'w'));
    closeWriter();
    while (!in.ended()) in.wait();
    // At the end of input too, a partial line that is too long is dropped.
    EXPECT_EQ(taken(in), (std::vector<std::string>{std::string(8, 'x'), std::string("ab\0cd", 5)}));
}

TEST_F(LineInputTest, ReadingStopsWhenTheWaitingLinesCostTheLimit) {
    LineInput in(64, fds[0], 4 * LineInput::kLineCost);
    send("a\n\n\n\n");  // empty lines cost memory too
    in.poll();
    EXPECT_EQ(in.cost(), 1 + 4 * LineInput::kLineCost);
    EXPECT_TRUE(in.full());
    send("later\n");
    in.poll();  // full: the line waits in the pipe
    EXPECT_EQ(in.size(), 4u);
    EXPECT_EQ(in.take(), "a");
    EXPECT_FALSE(in.full());
    in.poll();
    EXPECT_EQ(in.size(), 4u);
    EXPECT_TRUE(in.full());
    send("more\n");
    EXPECT_TRUE(in.pollOnce());   // one read past the limit
    EXPECT_FALSE(in.pollOnce());  // nothing more has arrived
    EXPECT_EQ(taken(in), (std::vector<std::string>{"", "", "", "later", "more"}));
    EXPECT_EQ(in.cost(), 0u);
}

TEST_F(LineInputTest, SiftRemovesLinesInOrderAndFlagsOnlyNewLinesPastTheLimit) {
    LineInput in(64, fds[0], 3 * LineInput::kLineCost);
    send("k1\nx1\nk2\nk3\nk4\n");
    in.poll();
    std::vector<std::string> flagged;
    auto look = [&](std::string& line, bool full) {
        if (full) flagged.push_back(line);
        if (full && line[0] == 'k') return true;  // dropped past the limit
        return line[0] == 'x';                    // answered
    };
    in.sift(0, look);
    // k1, k2 and k3 (with x1 removed) bring the kept lines to the limit: k4 is past it.
    EXPECT_EQ(flagged, (std::vector<std::string>{"k4"}));
    ASSERT_EQ(in.size(), 3u);
    EXPECT_EQ(in.cost(), 3 * (2 + LineInput::kLineCost));
    // Lines already looked at are never flagged again, even past the limit; new ones are.
    send("k5\nx2\n");
    in.pollOnce();
    flagged.clear();
    in.sift(1, look);
    EXPECT_EQ(flagged, (std::vector<std::string>{"k5", "x2"}));
    flagged.clear();
    EXPECT_EQ(in.take(), "k1");
    send("k6\n");
    in.poll();
    in.sift(0, [&](std::string& line, bool full) {
        if (full) flagged.push_back(line);
        return false;
    });
    EXPECT_TRUE(flagged.empty());  // k6 is new, but k2 and k3 cost less than the limit
    EXPECT_EQ(taken(in), (std::vector<std::string>{"k2", "k3", "k6"}));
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

TEST_F(LineInputTest, TheLengthLimitCountsWhatTheLineKeeps) {
    LineInput in(4, fds[0]);
    send("abc\r\nabcd\r\nab\rcd\n");
    closeWriter();
    while (!in.ended()) in.wait();
#ifdef _WIN32
    EXPECT_EQ(taken(in), (std::vector<std::string>{"abc", "abcd"}));  // CR LF is the line's end
#else
    EXPECT_EQ(taken(in), (std::vector<std::string>{"abc\r"}));
#endif
}

}  // namespace
