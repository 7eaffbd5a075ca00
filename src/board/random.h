// The engine's pseudo-random generator: the sequence of glibc's rand(), on every platform, so
// that the book's choices (and so every output) do not depend on the C library in use.
#pragma once

namespace pel {

// Next value in 0..2147483647. Never seeded, the sequence is that of a generator seeded with 1.
int nextRandom();

// Draws `count` values and drops them.
void skipRandom(int count);

// Restarts the sequence as glibc's srand(seed) does.
void seedRandom(unsigned seed);

}  // namespace pel
