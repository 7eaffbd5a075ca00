#include "board/random.h"

#include <cstdint>

namespace pel {

namespace {

// An additive lagged-Fibonacci generator, x[i] = x[i-3] + x[i-31] mod 2^32, of which each value
// is given without its lowest bit; the 31 words of state are filled from the seed by the
// minimal-standard multiplier and the first 310 values are dropped.
class AdditiveGenerator {
public:
    explicit AdditiveGenerator(unsigned seed) { reseed(seed); }

    void reseed(unsigned seed) {
        if (seed == 0) seed = 1;
        std::int32_t word = static_cast<std::int32_t>(seed);
        state_[0] = static_cast<std::uint32_t>(word);
        for (int i = 1; i < kDegree; ++i) {
            // 16807 * word mod (2^31 - 1) without overflow (Schrage's method).
            const std::int32_t hi = word / 127773;
            const std::int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0) word += 2147483647;
            state_[i] = static_cast<std::uint32_t>(word);
        }
        front_ = kSeparation;
        rear_ = 0;
        for (int i = 0; i < 10 * kDegree; ++i) next();
    }

    int next() {
        const std::uint32_t value = state_[front_] += state_[rear_];
        if (++front_ == kDegree) front_ = 0;
        if (++rear_ == kDegree) rear_ = 0;
        return static_cast<int>(value >> 1);
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::uint32_t state_[kDegree];
    int front_ = 0;
    int rear_ = 0;
};

AdditiveGenerator& generator() {
    static AdditiveGenerator g(1);
    return g;
}

}  // namespace

int nextRandom() { return generator().next(); }

void skipRandom(int count) {
    for (int i = 0; i < count; ++i) generator().next();
}

void seedRandom(unsigned seed) { generator().reseed(seed); }

}  // namespace pel
