// Standard output as the engine writes it: every call reaches the pipe in one write, so a GUI
// reading line by line never sees part of a line.
#pragma once
#include <string_view>

namespace pel {

// Sets standard output up for whole writes: called once at start-up, before any output.
// Windows: the stream is switched to binary and the line ends are written as CR LF here.
void setUpOutput();

// Writes `text` (whole lines, or a message without a line end) in one write, then flushes.
void writeOut(std::string_view text);

// The same for a printf-style format.
#if defined(__GNUC__)
[[gnu::format(printf, 1, 2)]]
#endif
void printOut(const char* format, ...);

}  // namespace pel
