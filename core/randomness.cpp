#include "randomness.h"

#include <sodium.h>

#include <cstdlib>

namespace veskarin {

static_assert(crypto_stream_chacha20_KEYBYTES == sizeof(KeyStreamKey));

bool RandomnessAvailable() {
    // libsodium's own ChaCha20 generator, keyed once from the system's secure source: the system's
    // default draws every number with a system call of its own, which made a key (some 19000 draws)
    // cost 30 ms.
    static const bool started = [] {
        randombytes_set_implementation(&randombytes_internal_implementation);
        return sodium_init() >= 0;
    }();
    return started;
}

void RandomBytes(unsigned char* out, std::size_t size) { randombytes_buf(out, size); }

std::uint32_t RandomBelow(std::uint32_t bound) { return randombytes_uniform(bound); }

void KeyStreamBlock(const KeyStreamKey& key, std::uint64_t nonce, unsigned char* out, std::size_t size) {
    unsigned char nonceBytes[crypto_stream_chacha20_NONCEBYTES] = {};
    for (auto& byte : nonceBytes) {
        byte = static_cast<unsigned char>(nonce & 0xFF);
        nonce >>= 8;
    }
    crypto_stream_chacha20(out, size, nonceBytes, key.data());
}

}  // namespace veskarin
