/*
 * Brings the engine up from its switches and feeds it input lines. Start-up builds the game,
 * applies the options and, with -listen, connects a listener to both game and searcher. Each line
 * is then copied into one reused buffer and run by the interpreter, either from outside or from
 * the listening loop, which needs start to have created the listener.
 */
#include "frontend/engine.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "board/console.h"
#include "book/book.h"
#include "frontend/interpreter.h"
#include "search/searcher.h"

namespace pel {

namespace {

// Two draws fill the high and low halves; the clock is mixed in because random_device may be
// deterministic on some platforms.
std::uint64_t freshSeed() {
    std::random_device device;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return (static_cast<std::uint64_t>(device()) << 32 ^ device()) ^ static_cast<std::uint64_t>(now);
}

}  // namespace

void applyCommandLine(Game& game, int argc, char** argv) {
    game.options = parseCommandLine(argc, argv);
    game.searcher->pureCoordinates = game.options.stdMoves;
    game.searcher->gui = game.options.gui;
    game.searcher->useTime = game.options.gui || game.options.safeTime;
    if (game.options.bookSeeded) game.book->seed(game.options.bookSeed);
    // A negative level means none was given, so the game's default skill stays.
    if (game.options.level >= 0) game.skill = game.options.level;
    // The levels' draws: from -bookseed when given (a run repeats its games), else afresh.
    game.levelSeed = game.options.bookSeeded ? 0x5EEDull << 32 | game.options.bookSeed : freshSeed();
    // Comes last: newGame seeds the levels' generator from levelSeed.
    game.newGame();
}

void Engine::start(int argc, char** argv) {
    // Comes before the Game, whose construction already prints.
    setUpOutput();
    // setvbuf must precede any read from stdin.
    std::setvbuf(stdin, nullptr, _IONBF, 0);

    game = std::make_unique<Game>();
    commandBuffer.resize(kCommandBufferSize);

    applyCommandLine(*game, argc, argv);
#ifndef __EMSCRIPTEN__
    // A page's Worker hands the wasm build its lines between searches: no -listen there.
    if (game->options.listen) {
        // Engine owns the listener; the game and the searcher hold plain pointers to it.
        listener = std::make_unique<Listener>(*game);
        game->listener = listener.get();
        game->searcher->monitor = listener.get();
    }
#endif

    printOut("Pellandor Chess Engine, V%s\n", VERSION_TEXT);
    writeOut("Copyright (C) 2026 the Pellandor authors; free software under the MIT licence.\n");
    writeOut("Board, move generation and notation: the Pellandor authors.\n");
    writeOut("Evaluation and search: the Pellandor authors.\n");
    writeOut("Protocols, time control and opening book: the Pellandor authors.\n");
    writeOut("Website: see README.md in the Pellandor sources.\n");
}

void Engine::executeLine(const char* text, std::size_t length) {
    // 16383 characters still fit with the zero; 16384 do not.
    if (length >= kCommandBufferSize) return;
    std::memcpy(commandBuffer.data(), text, length);
    commandBuffer[length] = '\0';
    game->interpreter->execute(commandBuffer.data());
}

void Engine::runListening() {
    CommandInterpreter& interpreter = *game->interpreter;
    std::string line;
    for (;;) {
        // Analysis starts only when no input waits, so queued commands run first and may change
        // what is due.
        if (interpreter.analysisDue && listener->nothingWaiting()) {
            interpreter.analyze();
            continue;
        }
        if (!listener->nextLine(line)) std::exit(0);  // end of input
        executeLine(line.data(), line.size());
    }
}

}  // namespace pel
