// Standard input as lines, read without blocking while a search runs (the -listen mode).
#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pel {

class LineInput {
public:
    // What the waiting lines may cost by default before reading stops (see cost()).
    static constexpr std::size_t kDefaultLimit = std::size_t(32) << 20;
    // What holding one line costs besides its text: its string, its allocation, its queue slot.
    static constexpr std::size_t kLineCost = 64;

    // Reads file descriptor `fd` (standard input: 0). A line longer than `longest` characters is
    // dropped whole. The waiting lines may cost `limit` before poll stops reading.
    LineInput(std::size_t longest, int fd = 0, std::size_t limit = kDefaultLimit);

    // Moves the input that has arrived into lines, without waiting for more, while the waiting
    // lines cost less than the limit; past it the input waits where it is.
    void poll();
    // One read of what has arrived, however much waits already; false when nothing had arrived.
    // For a reader that then drops what need not wait (see sift).
    bool pollOnce();
    // Waits until more input or the end of input arrives, then polls.
    void wait();

    // The waiting lines, oldest first (the newline removed). At the end of input a last line
    // without its newline is among them.
    std::size_t size() const { return lines.size(); }
    bool empty() const { return lines.empty(); }
    const std::string& operator[](std::size_t i) const { return lines[i]; }
    // Removes and returns the oldest line.
    std::string take();
    // Looks at the lines from index `from` on, in order, and removes those for which
    // `look(line, full)` is true; `full` is true for a line no earlier sift has looked at when
    // the lines kept before it cost the limit already. `look` may change the line's bytes (not
    // its length) and must not touch this object. Linear in the lines looked at.
    template <class Look>
    void sift(std::size_t from, Look look);

    // The text of the waiting lines plus kLineCost for each: a bound on the memory they hold.
    std::size_t cost() const { return waitingCost; }
    bool full() const { return waitingCost >= limit; }
    // True once the input has ended; the lines then hold all that is left.
    bool ended() const { return atEnd; }

    // Windows, where the input can be neither peeked nor polled (a Unix pipe under Wine): a
    // thread reads it and hands over what it read.
    struct Reader;

private:
    static std::size_t lineCost(const std::string& line) { return line.size() + kLineCost; }
    bool readAvailable(bool block);
    bool endOfInput();  // hands over the last partial line; false
    void split(const char* data, std::size_t size);
    void append(char c);
    void endLine();

    std::deque<std::string> lines;
    std::size_t sifted = 0;  // the oldest lines that a sift has looked at
    std::size_t longest;
    int fd;
    std::size_t limit;
    std::size_t waitingCost = 0;
    std::vector<char> buffer;
    std::string partial;
    bool partialStarted = false;
    bool tooLong = false;
    bool lastWasCr = false;
    bool atEnd = false;
    std::shared_ptr<Reader> reader;  // shared with its thread, which may outlive this object
};

template <class Look>
void LineInput::sift(std::size_t from, Look look) {
    std::size_t keptCost = waitingCost;
    for (std::size_t i = from; i < lines.size(); ++i) keptCost -= lineCost(lines[i]);
    const std::size_t lookedAt = sifted;
    std::size_t to = from;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::size_t c = lineCost(lines[i]);
        if (look(lines[i], i >= lookedAt && keptCost >= limit)) {
            waitingCost -= c;
            continue;
        }
        keptCost += c;
        if (to != i) lines[to] = std::move(lines[i]);
        ++to;
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(to), lines.end());
    sifted = lines.size();
}

}  // namespace pel
