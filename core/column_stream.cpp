#include "column_stream.h"

#include <sodium.h>

#include <cstdlib>

namespace veskarin {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
static_assert(crypto_stream_chacha20_KEYBYTES == sizeof(ColumnStream::Seed));

}  // namespace

ColumnStream::ColumnStream() : block_(kBlockBytes), position_(kBlockBytes) {
    if (sodium_init() < 0) std::abort();  // never encode with predictable columns
    randombytes_buf(key_.data(), key_.size());
}

ColumnStream::ColumnStream(const Seed& seed) : key_(seed), block_(kBlockBytes), position_(kBlockBytes) {
    if (sodium_init() < 0) std::abort();
}

void ColumnStream::refill() {
    // A fresh nonce for every block: no part of the stream is ever used twice.
    unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
    std::uint64_t counter = nonce_++;
    for (auto& byte : nonce) {
        byte = static_cast<unsigned char>(counter & 0xFF);
        counter >>= 8;
    }
    crypto_stream_chacha20(block_.data(), block_.size(), nonce, key_.data());
    position_ = 0;
}

}  // namespace veskarin
