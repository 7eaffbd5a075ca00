// Placeholder line tables until the generated tables land.
#include "book/book.h"

namespace pel {

const char* const whiteBookLines[] = {
    "Nc3 d5 d4 e6 Nf3 Nf6 Bg5 Bb4 e3 h6 Bf4 a6 Ne5 c5 dxc5 Bxc5 ",
    "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O ",
};
const int whiteBookLineCount = 2;

const char* const blackBookLines[] = {
    "Nc3 c5 Nf3 Nf6 e4 d6 g3 g6 Bg2 Bg7 O-O Nc6 d3 O-O h3 Rb8 ",
    "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O ",
};
const int blackBookLineCount = 2;

}  // namespace pel
