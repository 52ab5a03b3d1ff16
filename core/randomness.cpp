#include "randomness.h"

#include <sodium.h>

#include <cstdlib>
#include <mutex>

namespace veskarin {

void EnsureRandomness() {
    static std::once_flag started;
    std::call_once(started, [] {
        randombytes_set_implementation(&randombytes_internal_implementation);
        if (sodium_init() < 0) std::abort();
    });
}

}  // namespace veskarin
