// Preconditions of the fast paths: checked in the sanitizer build (PELLANDOR_CHECKS), free in
// every other build.
#pragma once

#ifdef PELLANDOR_CHECKS
#include <cstdio>
#include <cstdlib>

namespace pel {

[[noreturn]] inline void preconditionFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace pel

#define PEL_EXPECT(condition) ((condition) ? void(0) : ::pel::preconditionFailed(#condition, __FILE__, __LINE__))
#else
#define PEL_EXPECT(condition) void(0)
#endif

// A fact the compiler may rely on: checked where PEL_EXPECT checks, assumed elsewhere.
#if defined(__GNUC__) && !defined(PELLANDOR_CHECKS)
#define PEL_ASSUME(condition) ((condition) ? void(0) : __builtin_unreachable())
#else
#define PEL_ASSUME(condition) PEL_EXPECT(condition)
#endif
