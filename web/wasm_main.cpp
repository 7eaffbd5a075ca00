// WebAssembly entry for a Web Worker: main runs the start-up and returns with the engine alive;
// the page then hands it one input line at a time through pellandor_line.
#include <emscripten/emscripten.h>

#include "frontend/engine.h"

namespace {

pel::Engine engine;

}  // namespace

int main(int argc, char** argv) {
    engine.start(argc, argv);
    return 0;
}

// One input line of `length` bytes, newline removed. A search runs to its end inside the call;
// "quit" ends the runtime by throwing the loader's ExitStatus out of the call.
extern "C" EMSCRIPTEN_KEEPALIVE void pellandor_line(const char* text, int length) {
    engine.executeLine(text, length < 0 ? 0 : static_cast<std::size_t>(length));
}
