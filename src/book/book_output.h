// Where the opening book writes the line it plays from: implemented by the front end.
#pragma once

namespace pel {

class BookOutput {
public:
    virtual void printBookLine(const char* text) = 0;

protected:
    ~BookOutput() = default;
};

}  // namespace pel
