// What a running search asks its owner: whether to stop (the -listen input, a node limit).
#pragma once

namespace pel {

// Asked by a search at the moments it may read its clock, and between passes: true ends it.
// The answer stays true until the owner starts the next search.
class SearchMonitor {
public:
    virtual bool stopRequested() = 0;

protected:
    ~SearchMonitor() = default;
};

}  // namespace pel
