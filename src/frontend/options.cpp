#include <cstdint>
#include <cstring>

#include "book/book.h"
#include "frontend/options.h"

namespace pel {

bool readSeed(const char* text, unsigned& seed) {
    std::uint64_t value = 0;
    if (*text == '\0') return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<unsigned>(*c - '0');
        if (value > 0xFFFFFFFFu) return false;
    }
    seed = static_cast<unsigned>(value);
    return true;
}

Options parseCommandLine(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-book") == 0) {
            bookEnabled = true;
            ++i;  // the word after -book is skipped unread
        } else if (std::strcmp(argv[i], "-bookseed") == 0) {
            // The word after it is taken as the seed; one that is not a seed is ignored.
            if (++i < argc && readSeed(argv[i], o.bookSeed)) o.bookSeeded = true;
        } else if (std::strcmp(argv[i], "-stdmoves") == 0) {
            o.stdMoves = true;
        } else if (std::strcmp(argv[i], "-safetime") == 0) {
            o.safeTime = true;
        }
    }
    return o;
}

}  // namespace pel
