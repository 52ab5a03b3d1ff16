#pragma once

#include <cstdio>
#include <cstdlib>

namespace veskarin::fuzz {

// Stops the run when a property fails; libFuzzer then keeps the input that broke it. Unlike
// assert(), it also checks in optimised builds.
inline void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::abort();
}

}  // namespace veskarin::fuzz
