#include "board/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace pel {

namespace {

// Larger than any line the engine writes: a flush hands the whole line over at once.
constexpr std::size_t kOutputBuffer = std::size_t(1) << 17;
#ifdef _WIN32
bool binaryOutput = false;  // set up: writeOut writes the CRs itself
#endif

}  // namespace

void setUpOutput() {
#ifdef _WIN32
    // In text mode the C runtime would cut the text to insert its CRs; writeOut inserts them.
    _setmode(_fileno(stdout), _O_BINARY);
    binaryOutput = true;
#endif
    static char buffer[kOutputBuffer];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

void writeOut(std::string_view text) {
#ifdef _WIN32
    std::string crlf;
    if (binaryOutput) {
        crlf.reserve(text.size() + 16);
        for (const char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        text = crlf;
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void printOut(const char* format, ...) {
    char small[512];
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        va_end(again);
        writeOut(std::string_view(small, static_cast<std::size_t>(n)));
        return;
    }
    std::string large(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(&large[0], large.size(), format, again);
    va_end(again);
    large.pop_back();
    writeOut(large);
}

}  // namespace pel
