#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The one source of the core's randomness. On Linux libsodium stands behind it (randomness.cpp);
// the page's WebAssembly build links the browser's generator in its place. Nothing above this seam
// knows which, and nothing is ever made up from the clock.
namespace veskarin {

using KeyStreamKey = std::array<unsigned char, 32>;

// Starts the secure source once; false when there is none (a browser that offers no generator).
// Nothing may be drawn then: a key or a code made without it would be predictable.
bool RandomnessAvailable();

// The same for a program that cannot go on without it: it stops rather than make a weak key or
// predictable columns.
inline void EnsureRandomness() {
    if (!RandomnessAvailable()) std::abort();
}

// `size` bytes from the secure source.
void RandomBytes(unsigned char* out, std::size_t size);

// A number from 0 to `bound` - 1, each equally likely.
std::uint32_t RandomBelow(std::uint32_t bound);

// Block `nonce` of the ChaCha20 key stream of `key`: the same key and nonce give the same bytes, so
// a fixed key gives reproducible columns and disjoint nonces give disjoint parts of one stream. The
// browser has no keyed stream to offer; there every block comes fresh from its generator, which is
// as unpredictable, and a fixed key repeats nothing.
void KeyStreamBlock(const KeyStreamKey& key, std::uint64_t nonce, unsigned char* out, std::size_t size);

}  // namespace veskarin
