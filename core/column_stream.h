#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "symbols.h"

namespace veskarin {

// The random homophone columns of an encoding: a ChaCha20 key stream keyed once from the system's
// secure source, taken a byte at a time. Bytes from 245 up are passed over, so each column from 0
// to 34 (column 1 to 35) comes equally often.
class ColumnStream {
public:
    using Seed = std::array<unsigned char, 32>;

    ColumnStream();                      // keyed from the secure source
    explicit ColumnStream(const Seed&);  // a fixed key, for reproducible tests and benchmarks

    // The next column, counted from 0.
    int next() {
        for (;;) {
            if (position_ == block_.size()) refill();
            const unsigned char b = block_[position_++];
            if (b < kAcceptedBelow) return b % kColumnCount;
        }
    }

private:
    static constexpr unsigned kAcceptedBelow = 245;  // 7 × 35
    void refill();

    Seed key_{};
    std::uint64_t nonce_ = 0;
    std::vector<unsigned char> block_;
    std::size_t position_ = 0;
};

}  // namespace veskarin
