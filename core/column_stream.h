#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "randomness.h"
#include "symbols.h"

namespace veskarin {

// The random homophone columns of an encoding: a ChaCha20 key stream keyed once from the system's
// secure source, turned into columns without bias, so each column from 0 to 34 (column 1 to 35)
// comes equally often. A whole block of the stream is turned into columns at once, so that taking
// one costs the encoder no more than reading a byte.
class ColumnStream {
public:
    using Seed = KeyStreamKey;

    ColumnStream();                      // keyed from the secure source
    explicit ColumnStream(const Seed&);  // a fixed key, for reproducible tests and benchmarks

    // Columns drawn and not yet taken, each counted from 0; never empty. The caller takes them in
    // order and says how many it took, so that a hot loop keeps its place in a register.
    std::span<const unsigned char> pending() {
        while (position_ == count_) refill();
        return {columns_.data() + position_, count_ - position_};
    }
    void take(std::size_t count) { position_ += count; }

    // Goes to the start of stretch `index` of the stream. Stretches are disjoint parts of one key
    // stream, each long enough for any text (2^32 blocks), so that the stretches of a text can draw
    // their columns apart, on several threads, with the same unpredictability as one stream. A new
    // stream stands at the start of stretch 0.
    void startStretch(std::uint64_t index);

private:
    void refill();

    Seed key_{};
    std::uint64_t nonce_ = 0;
    std::vector<unsigned char> block_;    // key stream
    std::vector<unsigned char> columns_;  // the columns drawn from it, `count_` of them
    std::size_t count_ = 0;
    std::size_t position_ = 0;
};

}  // namespace veskarin
