// A BookOutput that records what the book reports instead of printing it: the book tests read
// the lines themselves, and the interpreter's tests what each protocol prints of them.
#pragma once
#include <string>
#include <vector>

#include "book/book_output.h"

namespace booktest {

class RecordingOutput final : public pel::BookOutput {
public:
    void printBookLine(const char* text) override { lines.emplace_back(text); }
    void printOutOfBook() override { ++outOfBook; }

    void clear() {
        lines.clear();
        outOfBook = 0;
    }

    std::vector<std::string> lines;  // every book line, in order
    int outOfBook = 0;               // how often White found no line
};

}  // namespace booktest
