// Program entry: unbuffered streams, the long-lived objects in their order, the command loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/book.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "search/searcher.h"

int main(int argc, char** argv) {
    using namespace pel;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);

    static Game game;
    assembleGame(game);

    constexpr std::size_t kBufferSize = 16384;
    char* commandBuffer = new char[kBufferSize];
    std::string line;

    game.options = parseCommandLine(argc, argv);
    game.searcher->plainMoves = game.options.stdMoves;

    std::printf("Pellandor Chess Engine, V%s\n", VERSION_TEXT);
    std::puts("Copyright (C) 2026 the Pellandor authors; free software under the MIT licence.");
    std::puts("Board, move generation and notation: the Pellandor authors.");
    std::puts("Evaluation and search: the Pellandor authors.");
    std::puts("Protocols, time control and opening book: the Pellandor authors.");
    std::puts("Website: see README.md in the Pellandor sources.");
    std::fflush(stdout);

    for (;;) {
        line.clear();
        int ch;
        bool any = false;
        while ((ch = std::getc(stdin)) != EOF) {
            any = true;
            if (ch == '\n') break;
            // Past the buffer the line is dropped unread; the rest is still consumed.
            if (line.size() < kBufferSize) line.push_back(static_cast<char>(ch));
        }
        if (!any) std::exit(0);  // end of input
        if (line.size() >= kBufferSize) {
            if (ch == EOF) std::exit(0);
            continue;
        }
        std::memcpy(commandBuffer, line.data(), line.size());
        commandBuffer[line.size()] = '\0';
        game.interpreter->execute(commandBuffer);
        if (ch == EOF) std::exit(0);
    }
}
