// A searcher of the test's own that reports to a recording output.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "board/bittables.h"
#include "eval/evaluator.h"
#include "search/recording_output.h"
#include "search/search_support.h"
#include "search/searcher.h"

namespace searchtest {

class SearcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        searcher = std::make_unique<pel::AlphaBetaNegamaxSearcher>(&output, evaluator, pel::AttackTables::instance());
    }

    RecordingOutput output;  // what the searcher reports
    pel::ZivEvaluator evaluator;
    std::unique_ptr<pel::AlphaBetaNegamaxSearcher> searcher;
};

}  // namespace searchtest
