#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "column_stream.h"
#include "key_table.h"
#include "pacing.h"
#include "result.h"

namespace veskarin {

// Turns text bytes into code groups with one key. Each encodable byte gives the key code of a random
// column of its row, written with exactly the key's code width (leading zeros where it is shorter).
// A carriage return, a lone line feed and a carriage return followed by a line feed each give one
// line break; bytes below 32 other than those and the tab give nothing.
class Encoder {
public:
    // Writing may run this many bytes past the last group; output buffers leave room for it.
    static constexpr std::size_t kSlack = 16;

    // An encoder with `key` that draws its columns from `columns`. A key with a code wider than its
    // code width is refused as LoadKeyFile(…, KeyUse::Encoding) refuses it: such a code would be cut
    // to the width and decode as another symbol, or as none.
    static Result<Encoder> For(const Key& key, ColumnStream& columns);
    // A copy of `other` that draws its columns from `columns`: one for each worker of a text
    // encoded in stretches.
    Encoder(const Encoder& other, ColumnStream& columns);

    // "011" and the code width: what every non-empty encoded text begins with.
    std::string header() const;
    std::size_t codeWidth() const { return width_; }
    std::size_t maxOutput(std::size_t inputBytes) const { return inputBytes * width_ + kSlack; }

    // Begins a new text: a carriage return that ended the last one joins nothing.
    void startText() { afterCarriageReturn_ = false; }

    // Encodes the next piece of a text into `out`, which holds at least maxOutput(piece) bytes;
    // returns how many bytes were written. A line break split between two pieces stays one.
    std::size_t encode(std::string_view piece, char* out);

    // Encodes stretch `index` of a text on its own, its columns drawn from that stretch of the
    // column stream: the stretches of a text can so be encoded apart, in any order, and their codes
    // joined in order. `afterCarriageReturn` tells whether the stretch before ended with a carriage
    // return, so that a line break split between the two stays one.
    std::size_t encodeStretch(std::uint64_t index, bool afterCarriageReturn, std::string_view stretch, char* out);

private:
    Encoder(const Key& key, ColumnStream& columns);

    // Width 0: the key's code width, read at run time.
    template <std::size_t Stride, std::size_t Width>
    std::size_t encodeWith(std::string_view piece, char* out);

    std::size_t width_;
    std::size_t stride_;       // bytes per rendered cell
    std::vector<char> cells_;  // every key code already written out, zero-padded
    ColumnStream& columns_;
    bool afterCarriageReturn_ = false;
};

// Encodes a whole text with `encoder` as a window's run does, asking `keepGoing` (when given) after
// every 50th byte. An empty text leaves `code` untouched; any other text replaces it with the header
// and the groups. Returns false when keepGoing stopped the run; `code` then holds the groups made so
// far.
bool EncodeText(Encoder& encoder, std::string_view text, std::string& code, const KeepGoing& keepGoing = {});

}  // namespace veskarin
