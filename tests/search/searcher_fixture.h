// A game, for its interpreter, and a searcher of the test's own that prints through it.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "board/bittables.h"
#include "eval/evaluator.h"
#include "frontend/game.h"
#include "frontend/interpreter.h"
#include "search/search_support.h"
#include "search/searcher.h"

namespace searchtest {

class SearcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        captureStdout([&] { game = std::make_unique<pel::Game>(); });
        interpreter = game->interpreter.get();
        searcher = std::make_unique<pel::AlphaBetaNegamaxSearcher>(interpreter, evaluator,
                                                                   pel::AttackTables::instance());
    }

    std::unique_ptr<pel::Game> game;
    pel::CommandInterpreter* interpreter = nullptr;  // the game's
    pel::ZivEvaluator evaluator;
    std::unique_ptr<pel::AlphaBetaNegamaxSearcher> searcher;
};

}  // namespace searchtest
