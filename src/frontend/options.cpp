#include <cstring>

#include "book/book.h"
#include "frontend/options.h"

namespace pel {

Options parseCommandLine(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-book") == 0) {
            bookEnabled = true;
            ++i;  // the word after -book is skipped unread
        } else if (std::strcmp(argv[i], "-stdmoves") == 0) {
            o.stdMoves = true;
        } else if (std::strcmp(argv[i], "-safetime") == 0) {
            o.safeTime = true;
        }
    }
    return o;
}

}  // namespace pel
