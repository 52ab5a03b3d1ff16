#include "column_stream.h"

#include <cstring>

#include "randomness.h"

namespace veskarin {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

// Each 32 bits of the stream give five columns at once, the five base-35 digits of a number below
// 35^5 drawn without bias by Lemire's multiply-and-reject (one word in a hundred is passed over).
// The digits are those of word / 2^32, taken by multiplying its fraction by 35 again and again.
constexpr std::uint32_t kColumnsPerWord = 5;
constexpr std::uint64_t kRange = 52521875;  // 35^5
constexpr std::uint32_t kRejectedBelow = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % kRange);
constexpr std::size_t kWordsPerBlock = kBlockBytes / sizeof(std::uint32_t);
// The nonce of a block: its stretch in the upper half, its place in the stretch in the lower.
constexpr unsigned kStretchShift = 32;

}  // namespace

ColumnStream::ColumnStream() : block_(kBlockBytes), columns_(kWordsPerBlock * kColumnsPerWord) {
    EnsureRandomness();
    RandomBytes(key_.data(), key_.size());
}

ColumnStream::ColumnStream(const Seed& seed)
    : key_(seed), block_(kBlockBytes), columns_(kWordsPerBlock * kColumnsPerWord) {
    EnsureRandomness();
}

void ColumnStream::startStretch(std::uint64_t index) {
    nonce_ = index << kStretchShift;
    count_ = 0;
    position_ = 0;
}

void ColumnStream::refill() {
    // A fresh nonce for every block: no part of the stream is ever used twice.
    KeyStreamBlock(key_, nonce_++, block_.data(), block_.size());
    const unsigned char* stream = block_.data();
    unsigned char* columns = columns_.data();
    std::size_t count = 0;
    for (std::size_t i = 0; i < kWordsPerBlock; ++i) {
        std::uint32_t word;
        std::memcpy(&word, stream + i * sizeof word, sizeof word);
        if (static_cast<std::uint32_t>(std::uint64_t{word} * kRange) < kRejectedBelow) continue;
        std::uint32_t fraction = word;
        for (std::uint32_t digit = 0; digit < kColumnsPerWord; ++digit) {
            const std::uint64_t scaled = std::uint64_t{fraction} * kColumnCount;
            columns[count + digit] = static_cast<unsigned char>(scaled >> 32);
            fraction = static_cast<std::uint32_t>(scaled);
        }
        count += kColumnsPerWord;
    }
    count_ = count;
    position_ = 0;
}

}  // namespace veskarin
