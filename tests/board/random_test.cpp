// The engine's generator gives glibc's rand() sequence for every seed, so that a build with
// another C library (wasm, Windows) makes the same book choices as the Linux build.
#include <cstdint>
#include <cstdlib>

#include "board/random.h"
#include "board/unit_support.h"

using namespace pel;

#ifdef __GLIBC__

namespace {

TEST(EngineRandom, FollowsGlibcRandForEverySeed) {
    // 0 counts as 1; the seeds past 2^31 - 1 start from a negative first word.
    for (unsigned seed : {0u, 1u, 2u, 7u, 12345u, 2147483646u, 2147483647u, 2147483648u, 3000000000u, 4294967295u}) {
        random_data glibc{};
        char state[128];  // glibc's default state size: the same generator as rand()
        ASSERT_EQ(0, initstate_r(seed, state, sizeof state, &glibc));
        seedRandom(seed);
        for (int i = 0; i < 5000; ++i) {
            std::int32_t want = 0;
            random_r(&glibc, &want);
            ASSERT_EQ(want, nextRandom()) << "seed " << seed << ", value " << i;
        }
    }
    seedRandom(1);
}

}  // namespace

#endif
