#pragma once

#include <cstdio>
#include <cstdlib>

namespace corvanta::fuzz {

/// Stops the run on a broken promise of the code under test, so libFuzzer keeps the input that broke it.
inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace corvanta::fuzz
