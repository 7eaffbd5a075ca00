// Standard input as lines, read without blocking while a search runs (the -listen mode).
#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace pel {

class LineInput {
public:
    // Reads file descriptor `fd` (standard input: 0). A line longer than `keep` is kept only
    // this far; the engine then drops it unread.
    LineInput(std::size_t keep, int fd = 0);

    // Moves the input that has arrived into lines, without waiting for more.
    void poll();
    // Waits until more input or the end of input arrives, then polls.
    void wait();

    // Complete lines, oldest first (the newline removed). At the end of input a last line
    // without its newline is among them.
    std::deque<std::string> lines;
    // True once the input has ended; `lines` then holds all that is left.
    bool ended() const { return atEnd; }

    // Windows, where the input can be neither peeked nor polled (a Unix pipe under Wine): a
    // thread reads it and hands over what it read.
    struct Reader;

private:
    bool readAvailable(bool block);
    bool endOfInput();  // hands over the last partial line; false
    void take(const char* data, std::size_t size);

    std::size_t keep;
    int fd;
    std::vector<char> buffer;
    std::string partial;
    bool partialStarted = false;
    bool lastWasCr = false;
    bool atEnd = false;
    std::size_t queuedBytes = 0;
    std::shared_ptr<Reader> reader;  // shared with its thread, which may outlive this object
};

}  // namespace pel
