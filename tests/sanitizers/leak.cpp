// Leaks one block on purpose: the sanitizer build's test environment must report it.
#include <cstdio>

int* volatile kept;

int main() {
    kept = new int[4];
    kept = nullptr;
    std::puts("dropped the only pointer to a block of 16 bytes");
    return 0;
}
