// The engine as every program entry runs it: start-up, then one input line at a time.
#pragma once
#include <cstddef>
#include <memory>

#include "frontend/game.h"
#include "frontend/listener.h"

namespace pel {

// Reads the switches into the game's options and applies those that set up other objects.
void applyCommandLine(Game& game, int argc, char** argv);

class Engine {
public:
    // A line must fit with its terminating zero; a longer one is dropped unread.
    static constexpr std::size_t kCommandBufferSize = 16384;

    // Unbuffered streams, the long-lived objects in their order, the switches, the banner.
    void start(int argc, char** argv);
    // Hands one line (newline removed; it may hold zero bytes) to the interpreter.
    void executeLine(const char* text, std::size_t length);
    // -listen: the command loop, reading input during searches too; ends the process.
    [[noreturn]] void runListening();
    bool listening() const { return listener != nullptr; }

    Game game;

private:
    char* commandBuffer = nullptr;
    std::unique_ptr<Listener> listener;
};

}  // namespace pel
