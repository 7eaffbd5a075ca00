// A SearchOutput that records what a search reports, call by call, instead of printing it: the
// search tests read the numbers themselves, and the interpreter's tests the text made of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "search/search_output.h"

namespace searchtest {

// One call of the search output, with the arguments it was given.
struct SearchEvent {
    enum class Kind { Thinking, Analysed, Summary, Mated, Resign, Report, CurrentMove };
    explicit SearchEvent(Kind k) : kind(k) {}

    Kind kind;
    int depth = 0;             // Thinking, CurrentMove, Report
    int score = 0;             // Thinking, Report
    int centiseconds = 0;      // Thinking
    std::uint64_t nodes = 0;   // Thinking, Analysed, Report
    std::string text;          // Thinking and Report: the line; CurrentMove: the move
    double seconds = 0;        // Summary
    int speed = 0;             // Summary
    int number = 0;            // CurrentMove: in the root list, from 1
    pel::SearchReport report;  // Report, without its pv: the line is in `text`
    bool withLine = false;     // Report: a new best line (pv set), not a status report

    bool operator==(const SearchEvent& o) const {
        const pel::SearchReport& a = report;
        const pel::SearchReport& b = o.report;
        return kind == o.kind && depth == o.depth && score == o.score && centiseconds == o.centiseconds &&
               nodes == o.nodes && text == o.text && seconds == o.seconds && speed == o.speed && number == o.number &&
               a.depth == b.depth && a.selDepth == b.selDepth && a.score == b.score && a.mate == b.mate &&
               a.milliseconds == b.milliseconds && a.nodes == b.nodes && withLine == o.withLine;
    }
};

// A completed pass as its output shows it: the thinking lines before its "Analysed:" count.
struct RecordedPass {
    std::vector<SearchEvent> thinking;
    std::uint64_t nodes = 0;
};

class RecordingOutput final : public pel::SearchOutput {
public:
    using Kind = SearchEvent::Kind;

    void printThinking(int depth, int score, int centiseconds, std::uint64_t nodes, const char* text) override {
        SearchEvent e{Kind::Thinking};
        e.depth = depth;
        e.score = score;
        e.centiseconds = centiseconds;
        e.nodes = nodes;
        e.text = text;
        events.push_back(e);
    }
    void printAnalysed(std::uint64_t nodes) override {
        SearchEvent e{Kind::Analysed};
        e.nodes = nodes;
        events.push_back(e);
    }
    void printSearchSummary(double seconds, int speed) override {
        SearchEvent e{Kind::Summary};
        e.seconds = seconds;
        e.speed = speed;
        events.push_back(e);
    }
    void printMated() override { events.push_back(SearchEvent{Kind::Mated}); }
    void printResign() override { events.push_back(SearchEvent{Kind::Resign}); }
    void printReport(const pel::SearchReport& r) override {
        SearchEvent e{Kind::Report};
        e.depth = r.depth;
        e.score = r.score;
        e.nodes = r.nodes;
        e.report = r;
        e.report.pv = nullptr;
        e.withLine = r.pv != nullptr;
        if (r.pv) e.text = r.pv;
        events.push_back(e);
    }
    void printCurrentMove(int depth, const char* move, int number) override {
        SearchEvent e{Kind::CurrentMove};
        e.depth = depth;
        e.text = move;
        e.number = number;
        events.push_back(e);
    }

    // The calls of one kind, in order.
    std::vector<SearchEvent> of(Kind kind) const {
        std::vector<SearchEvent> out;
        for (const SearchEvent& e : events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    std::vector<SearchEvent> thinking() const { return of(Kind::Thinking); }
    // The completed passes, in order.
    std::vector<RecordedPass> passes() const {
        std::vector<RecordedPass> out;
        RecordedPass running;
        for (const SearchEvent& e : events) {
            if (e.kind == Kind::Thinking) running.thinking.push_back(e);
            if (e.kind != Kind::Analysed) continue;
            running.nodes = e.nodes;
            out.push_back(running);
            running = RecordedPass();
        }
        return out;
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const SearchEvent& e : events) out.push_back(e.kind);
        return out;
    }

    std::vector<SearchEvent> events;
};

}  // namespace searchtest
