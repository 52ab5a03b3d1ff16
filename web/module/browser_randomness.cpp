#include <cstdint>
#include <cstdlib>

#include "core/randomness.h"

// The core's randomness in the browser: WASI's random_get, which the page's worker answers with the
// browser's cryptographic generator (crypto.getRandomValues). libsodium does not reach the browser.
namespace veskarin {
namespace {

extern "C" __attribute__((import_module("wasi_snapshot_preview1"), import_name("random_get"))) std::uint16_t
WasiRandomGet(unsigned char* out, std::size_t size);

// The worker answers 0 with random bytes, and an error number where the browser has no generator.
bool Draw(unsigned char* out, std::size_t size) { return WasiRandomGet(out, size) == 0; }

}  // namespace

bool RandomnessAvailable() {
    static const bool available = [] {
        unsigned char probe[1];
        return Draw(probe, sizeof probe);
    }();
    return available;
}

void RandomBytes(unsigned char* out, std::size_t size) {
    // Nothing is drawn where the generator failed: no weak substitute is ever made up.
    if (!Draw(out, size)) std::abort();
}

std::uint32_t RandomBelow(std::uint32_t bound) {
    if (bound < 2) return 0;
    // The numbers below 2^32 mod bound would come once too often; they are drawn again.
    const std::uint32_t rejectedBelow = (0u - bound) % bound;
    for (;;) {
        std::uint32_t value;
        RandomBytes(reinterpret_cast<unsigned char*>(&value), sizeof value);
        if (value >= rejectedBelow) return value % bound;
    }
}

void KeyStreamBlock(const KeyStreamKey&, std::uint64_t, unsigned char* out, std::size_t size) {
    RandomBytes(out, size);
}

}  // namespace veskarin
