// Prints a compiled-in opening book table, one entry per line exactly as stored.
//   pellandor-book dump white|black
#include <cstdio>
#include <cstring>

#include "book/book.h"

int main(int argc, char** argv) {
    using namespace pel;
    const bool ok = argc == 3 && std::strcmp(argv[1], "dump") == 0 &&
                    (std::strcmp(argv[2], "white") == 0 || std::strcmp(argv[2], "black") == 0);
    if (!ok) {
        std::fprintf(stderr, "usage: pellandor-book dump white|black\n");
        return 2;
    }
    const bool white = std::strcmp(argv[2], "white") == 0;
    const char* const* table = white ? whiteBookLines : blackBookLines;
    const int count = white ? whiteBookLineCount : blackBookLineCount;
    for (int i = 0; i < count; ++i) std::printf("%s\n", table[i]);
    return 0;
}
