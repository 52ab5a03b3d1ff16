/*
 * Turns text bytes into fixed-width digit groups by copying cells rendered beforehand. A
 * compile-time table maps a byte to the first cell of its row, the constructor renders the key's
 * codes as padded digits in cell order, and encodeWith adds a column drawn from the ColumnStream
 * to pick the cell to copy. The carriage-return flag is carried from one encode call to the next,
 * so pieces of a text must come in order unless encodeStretch sets the flag itself. EncodeText
 * drives a whole text, header first.
 */
#include "encoding.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "code_check.h"
#include "messages.h"

namespace veskarin {
namespace {

// Per byte, the index of the first cell of its row, or kNoRow.
constexpr std::uint16_t kNoRow = 0xFFFF;
constexpr std::array<std::uint16_t, 256> MakeRowStartTable() {
    std::array<std::uint16_t, 256> starts{};
    for (int b = 0; b < 256; ++b) {
        const int row = RowOfByte(static_cast<unsigned char>(b));
        starts[static_cast<std::size_t>(b)] = row == 0 ? kNoRow : static_cast<std::uint16_t>(CellIndex(row, 1));
    }
    return starts;
}
constexpr auto kRowStartOfByte = MakeRowStartTable();

constexpr std::size_t kNarrowStride = 4;  // codes of up to four digits
constexpr std::size_t kWideStride = 16;   // up to nine digits

}  // namespace

Encoder::Encoder(const Key& key, ColumnStream& columns)
    : width_(key.codeWidth),
      stride_(key.codeWidth <= kNarrowStride ? kNarrowStride : kWideStride),
      cells_(static_cast<std::size_t>(kCellCount) * stride_, '0'),
      columns_(columns) {
    for (std::size_t i = 0; i < key.codes.size(); ++i) {
        const std::string digits = std::to_string(key.codes[i]);
        // Digits are right-aligned over cells prefilled with '0': at width 4, code 57 has two
        // digits, which land at offsets 2 and 3 and give "0057". The minimum keeps the offset from
        // going below zero.
        const std::size_t shown = std::min(digits.size(), width_);
        std::memcpy(&cells_[i * stride_ + width_ - shown], digits.data() + digits.size() - shown, shown);
    }
}

Result<Encoder> Encoder::For(const Key& key, ColumnStream& columns) {
    if (!detail::CodesFitCodeWidth(key)) return Result<Encoder>::failure(messages::kKeyFileUnreadable);
    return Encoder(key, columns);
}

// The rendered cells are copied, so the new encoder shares no buffer with `other`; the
// carriage-return flag starts false instead of being copied. `columns` is held by reference and
// must outlive the encoder.
Encoder::Encoder(const Encoder& other, ColumnStream& columns)
    : width_(other.width_), stride_(other.stride_), cells_(other.cells_), columns_(columns) {}

std::string Encoder::header() const { return std::string(detail::kCodeHeaderStart) + static_cast<char>('0' + width_); }

template <std::size_t Stride, std::size_t Width>
std::size_t Encoder::encodeWith(std::string_view piece, char* out) {
    char* cursor = out;
    const char* cells = cells_.data();
    const std::size_t width = Width == 0 ? width_ : Width;
    bool afterCarriageReturn = afterCarriageReturn_;
    const auto* text = reinterpret_cast<const unsigned char*>(piece.data());
    std::size_t left = piece.size();
    while (left > 0) {
        // Each byte takes at most one column: a run as long as the columns at hand needs no check.
        const std::span<const unsigned char> columns = columns_.pending();
        const std::size_t run = std::min(left, columns.size());
        std::size_t taken = 0;
        for (std::size_t i = 0; i < run; ++i) {
            const unsigned char b = text[i];
            const unsigned rowStart = kRowStartOfByte[b];
            // Tested before the next line overwrites the flag. CR CR LF thus gives two breaks:
            // each CR gives one, and the LF joins the second.
            const bool secondHalfOfCrLf = b == kLineFeed && afterCarriageReturn;
            afterCarriageReturn = b == kCarriageReturn;
            // Every byte writes a cell; one that gives nothing writes the first and does not move on,
            // so that the loop runs without a branch to mispredict.
            const bool gives = rowStart != kNoRow && !secondHalfOfCrLf;
            const unsigned cell = gives ? rowStart + columns[taken] : 0;
            // A whole stride is copied even when the group is shorter; the next write covers the
            // surplus. At width 5 the last group leaves 11 surplus bytes, and a byte that gives
            // nothing can write 16 past the end, which is why kSlack must be no less than the
            // widest stride.
            std::memcpy(cursor, cells + cell * Stride, Stride);
            cursor += gives ? width : 0;
            taken += gives;
        }
        // Only columns used by bytes that gave a group are consumed; the rest are still pending
        // for the next run.
        columns_.take(taken);
        text += run;
        left -= run;
    }
    afterCarriageReturn_ = afterCarriageReturn;
    return static_cast<std::size_t>(cursor - out);
}

std::size_t Encoder::encode(std::string_view piece, char* out) {
    if (width_ == kNarrowStride) return encodeWith<kNarrowStride, kNarrowStride>(piece, out);
    return stride_ == kNarrowStride ? encodeWith<kNarrowStride, 0>(piece, out) : encodeWith<kWideStride, 0>(piece, out);
}

std::size_t Encoder::encodeStretch(std::uint64_t index, bool afterCarriageReturn, std::string_view stretch, char* out) {
    columns_.startStretch(index);
    afterCarriageReturn_ = afterCarriageReturn;
    return encode(stretch, out);
}

bool EncodeText(Encoder& encoder, std::string_view text, std::string& code, const KeepGoing& keepGoing) {
    if (text.empty()) return true;
    encoder.startText();
    code = encoder.header();
    const std::size_t start = code.size();
    // Sized for the case where every byte gives a group, so `out` stays valid throughout the loop;
    // the final resize cuts off the slack and unused room.
    code.resize(start + encoder.maxOutput(text.size()));
    char* out = code.data() + start;
    std::size_t done = 0;
    bool completed = true;
    while (done < text.size()) {
        const std::size_t slice =
            keepGoing ? std::min<std::size_t>(kStepsBetweenMessagePasses - done % kStepsBetweenMessagePasses,
                                              text.size() - done)
                      : text.size() - done;
        out += encoder.encode(text.substr(done, slice), out);
        done += slice;
        if (keepGoing && done % kStepsBetweenMessagePasses == 0 && !keepGoing(done)) {
            completed = false;
            break;
        }
    }
    code.resize(static_cast<std::size_t>(out - code.data()));
    return completed;
}

}  // namespace veskarin
