// Program entry: the engine's start-up, then the command loop on standard input.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/engine.h"
#include "frontend/options.h"

int main(int argc, char** argv) {
    if (pel::printInfoRequested(argc, argv)) return 0;
    static pel::Engine engine;
    engine.start(argc, argv);
    if (engine.listening()) engine.runListening();

    std::string line;
    for (;;) {
        line.clear();
        int ch;
        bool any = false;
        while ((ch = std::getc(stdin)) != EOF) {
            any = true;
            if (ch == '\n') break;
            // Past the buffer the line is dropped unread; the rest is still consumed.
            if (line.size() < pel::Engine::kCommandBufferSize) line.push_back(static_cast<char>(ch));
        }
        if (!any) std::exit(0);  // end of input
        engine.executeLine(line.data(), line.size());
        if (ch == EOF) std::exit(0);
    }
}
