#include "frontend/input.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#else
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace pel {

namespace {

constexpr std::size_t kChunk = 65536;  // the most that one read takes

#ifdef _WIN32

constexpr DWORD kAny = 65536;  // as much as a read takes: it does not block

HANDLE inputHandle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Bytes that a read would return at once: a pipe tells how many; a console has a line only once
// Enter is among its pending key presses; a file (or anything else) never blocks for long.
DWORD availableBytes(int fd) {
    const HANDLE h = inputHandle(fd);
    if (h == INVALID_HANDLE_VALUE) return kAny;  // a read reports the end
    switch (GetFileType(h)) {
        case FILE_TYPE_PIPE: {
            DWORD avail = 0;
            if (!PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr)) return kAny;  // broken: the end
            return avail;
        }
        case FILE_TYPE_CHAR: {
            DWORD events = 0;
            if (!GetNumberOfConsoleInputEvents(h, &events)) return kAny;  // not a console (NUL)
            // Every pending event: key presses that were typed before Enter come first.
            std::vector<INPUT_RECORD> records(events);
            DWORD got = 0;
            if (events == 0 || !PeekConsoleInputA(h, records.data(), events, &got)) return 0;
            for (DWORD i = 0; i < got; ++i) {
                const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
                if (records[i].EventType == KEY_EVENT && k.bKeyDown && k.uChar.AsciiChar == '\r') return kAny;
            }
            return 0;
        }
        default: return kAny;
    }
}

// Reads up to `size` bytes; 0 at the end of input.
long readInput(int fd, char* buffer, std::size_t size) {
    DWORD got = 0;
    if (!ReadFile(inputHandle(fd), buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
    return static_cast<long>(got);
}

// A pipe that PeekNamedPipe cannot look into (Wine reports ERROR_NOT_SUPPORTED for Unix pipes).
bool unpeekable(int fd) {
    const HANDLE h = inputHandle(fd);
    if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_PIPE) return false;
    DWORD avail = 0;
    return !PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr) && GetLastError() != ERROR_BROKEN_PIPE;
}

#else

bool inputReady(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        if (r >= 0) return r > 0;  // readable, closed or in error: a read tells which
        if (errno != EINTR) return true;
    }
}

long readInput(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t r = ::read(fd, buffer, size);
        if (r >= 0) return static_cast<long>(r);
        if (errno != EINTR) return 0;
    }
}

#endif

}  // namespace

#ifdef _WIN32

struct LineInput::Reader {
    std::mutex mutex;
    std::condition_variable arrived;
    std::condition_variable taken;
    std::string text;  // read and not yet handed over
    bool ended = false;

    static void run(std::shared_ptr<Reader> self, int fd) {
        std::vector<char> chunk(kChunk);
        for (;;) {
            {
                // Until what it holds is taken, the input waits in the pipe, as elsewhere.
                std::unique_lock<std::mutex> lock(self->mutex);
                self->taken.wait(lock, [&] { return self->text.size() < kChunk; });
            }
            const long got = readInput(fd, chunk.data(), chunk.size());
            std::lock_guard<std::mutex> lock(self->mutex);
            if (got <= 0) self->ended = true;
            else self->text.append(chunk.data(), static_cast<std::size_t>(got));
            self->arrived.notify_one();
            if (got <= 0) return;
        }
    }
};

LineInput::LineInput(std::size_t longest, int fd, std::size_t limit)
    : longest(longest), fd(fd), limit(limit), buffer(kChunk) {
    if (unpeekable(fd)) {
        reader = std::make_shared<Reader>();
        std::thread(Reader::run, reader, fd).detach();
    }
}

#else

struct LineInput::Reader {};

LineInput::LineInput(std::size_t longest, int fd, std::size_t limit)
    : longest(longest), fd(fd), limit(limit), buffer(kChunk) {}

#endif

bool LineInput::readAvailable(bool block) {
    if (atEnd) return false;
    std::size_t size = buffer.size();
#ifdef _WIN32
    if (reader) {
        std::unique_lock<std::mutex> lock(reader->mutex);
        if (block) reader->arrived.wait(lock, [&] { return !reader->text.empty() || reader->ended; });
        if (!reader->text.empty()) {
            const std::string text = std::move(reader->text);
            reader->text.clear();
            lock.unlock();
            reader->taken.notify_one();
            split(text.data(), text.size());
            return true;
        }
        if (!reader->ended) return false;
        lock.unlock();
        return endOfInput();
    }
    if (!block) {
        const DWORD avail = availableBytes(fd);
        if (avail == 0) return false;
        if (avail < size) size = avail;
    }
#else
    if (!block && !inputReady(fd, 0)) return false;
#endif
    const long got = readInput(fd, buffer.data(), size);
    if (got <= 0) return endOfInput();
    split(buffer.data(), static_cast<std::size_t>(got));
    return true;
}

bool LineInput::endOfInput() {
    atEnd = true;
    if (lastWasCr) append('\r');
    if (partialStarted) endLine();
    return false;
}

void LineInput::append(char c) {
    partialStarted = true;
    if (partial.size() < longest) partial.push_back(c);
    else tooLong = true;
}

void LineInput::endLine() {
    // A copy of exactly its length: the partial line keeps its room for the next one.
    if (!tooLong) {
        waitingCost += lineCost(partial);
        lines.emplace_back(partial);
    }
    partial.clear();
    partialStarted = tooLong = false;
}

void LineInput::split(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
#ifdef _WIN32
        // Text from a Windows GUI or console ends its lines in CR LF.
        if (lastWasCr) {
            lastWasCr = false;
            if (c != '\n') append('\r');
        }
        if (c == '\r') {
            lastWasCr = true;
            partialStarted = true;
            continue;
        }
#endif
        if (c == '\n') endLine();
        else append(c);
    }
}

std::string LineInput::take() {
    std::string line = std::move(lines.front());
    lines.pop_front();
    waitingCost -= lineCost(line);
    if (sifted) --sifted;
    return line;
}

void LineInput::poll() {
    while (waitingCost < limit && readAvailable(false)) {
    }
}

bool LineInput::pollOnce() { return readAvailable(false); }

void LineInput::wait() {
#ifndef _WIN32
    if (!atEnd) inputReady(fd, -1);
#endif
    // A blocking read returns what has arrived, at least one byte, or the end.
    readAvailable(true);
    poll();
}

}  // namespace pel
