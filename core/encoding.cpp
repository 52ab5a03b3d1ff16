#include "encoding.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "code_check.h"

namespace veskarin {
namespace {

constexpr std::array<unsigned char, 256> MakeRowTable() {
    std::array<unsigned char, 256> rows{};
    for (int b = 0; b < 256; ++b) rows[static_cast<std::size_t>(b)] = static_cast<unsigned char>(RowOfByte(static_cast<unsigned char>(b)));
    return rows;
}
constexpr auto kRowOfByte = MakeRowTable();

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
        const std::size_t shown = std::min(digits.size(), width_);
        std::memcpy(&cells_[i * stride_ + width_ - shown], digits.data() + digits.size() - shown, shown);
    }
}

std::string Encoder::header() const {
    return std::string(kCodeHeaderStart) + static_cast<char>('0' + width_);
}

template <std::size_t Stride>
std::size_t Encoder::encodeWithStride(std::string_view piece, char* out) {
    char* cursor = out;
    const char* cells = cells_.data();
    const std::size_t width = width_;
    bool afterCarriageReturn = afterCarriageReturn_;
    for (const char c : piece) {
        const auto b = static_cast<unsigned char>(c);
        const unsigned row = kRowOfByte[b];
        const bool secondHalfOfCrLf = b == kLineFeed && afterCarriageReturn;
        afterCarriageReturn = b == kCarriageReturn;
        if (row == 0 || secondHalfOfCrLf) continue;
        const auto cell = (row - 1) * kColumnCount + static_cast<unsigned>(columns_.next());
        std::memcpy(cursor, cells + cell * Stride, Stride);
        cursor += width;
    }
    afterCarriageReturn_ = afterCarriageReturn;
    return static_cast<std::size_t>(cursor - out);
}

std::size_t Encoder::encode(std::string_view piece, char* out) {
    return stride_ == kNarrowStride ? encodeWithStride<kNarrowStride>(piece, out)
                                    : encodeWithStride<kWideStride>(piece, out);
}

bool EncodeText(const Key& key, ColumnStream& columns, std::string_view text, std::string& code,
                const KeepGoing& keepGoing) {
    if (text.empty()) return true;
    Encoder encoder(key, columns);
    code = encoder.header();
    const std::size_t start = code.size();
    code.resize(start + encoder.maxOutput(text.size()));
    char* out = code.data() + start;
    std::size_t done = 0;
    bool completed = true;
    while (done < text.size()) {
        const std::size_t slice = keepGoing ? std::min<std::size_t>(kStepsBetweenMessagePasses - done % kStepsBetweenMessagePasses, text.size() - done)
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
