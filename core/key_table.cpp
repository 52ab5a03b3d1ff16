#include "key_table.h"

#include <algorithm>
#include <cstring>

#include "messages.h"
#include "number.h"

namespace veskarin {
namespace {

std::string_view ReadableContent(std::string_view bytes) {
    // Two plain searches: each is one fast scan of the bytes.
    const std::size_t end = std::min(bytes.find('\r'), bytes.find('\x1a'));
    return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

// The number of leading bytes that are decimal digits. Eight bytes are tested at once: a byte is a
// digit when its high half is 3 and stays 3 when 6 is added. A carry out of a byte only happens
// from one that is no digit, so it can hide nothing.
std::size_t LeadingDigits(std::string_view text) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    const auto nonDigits = [&](std::size_t at) {  // nonzero when a byte of the word is no digit
        constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ull;
        constexpr std::uint64_t kSixes = 0x0606060606060606ull;
        constexpr std::uint64_t kThrees = 0x3333333333333333ull;
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, kWord);
        return ((word & kHighHalves) | ((word + kSixes) & kHighHalves) >> 4) ^ kThrees;
    };
    std::size_t at = 0;
    // Four words a step: a key holds thousands of digits.
    for (; at + 4 * kWord <= text.size(); at += 4 * kWord) {
        if ((nonDigits(at) | nonDigits(at + kWord) | nonDigits(at + 2 * kWord) | nonDigits(at + 3 * kWord)) != 0) break;
    }
    for (; at + kWord <= text.size(); at += kWord) {
        if (nonDigits(at) != 0) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at] - '0') <= 9) ++at;
    return at;
}

// Fills cells from `first` on, at most `count`, from codes of plain digits, `Width` each; the number
// of cells filled.
template <std::size_t Width>
std::size_t ReadPlainCodes(const char* digits, std::size_t first, std::size_t count, Key& key) {
    std::size_t cell = first;
#pragma GCC unroll 8
    for (; cell < first + count; ++cell, digits += Width) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < Width; ++i) value = value * 10 + static_cast<unsigned char>(digits[i] - '0');
        // The value the number rule takes for no number has seven digits: it is left to that rule.
        if constexpr (Width >= 7) {
            if (value == static_cast<std::uint32_t>(kValueTakenForNotANumber)) break;
        }
        key.codes[cell] = static_cast<std::uint16_t>(value);
    }
    return cell - first;
}

// Reads the run of codes of plain digits that starts at cell `first` of `codes`, as every created key
// holds throughout; the number of cells filled.
std::size_t ReadPlainCodeRun(std::string_view codes, std::size_t first, Key& key) {
    const std::size_t width = key.codeWidth;
    const std::size_t start = first * width;
    if (width == 0 || start >= codes.size()) return 0;
    const std::size_t cells = kCellCount - first;
    const std::size_t count = std::min(LeadingDigits(codes.substr(start, cells * width)) / width, cells);
    const char* digits = codes.data() + start;
    switch (width) {
        case 1: return ReadPlainCodes<1>(digits, first, count, key);
        case 2: return ReadPlainCodes<2>(digits, first, count, key);
        case 3: return ReadPlainCodes<3>(digits, first, count, key);
        case 4: return ReadPlainCodes<4>(digits, first, count, key);
        case 5: return ReadPlainCodes<5>(digits, first, count, key);
        case 6: return ReadPlainCodes<6>(digits, first, count, key);
        case 7: return ReadPlainCodes<7>(digits, first, count, key);
        case 8: return ReadPlainCodes<8>(digits, first, count, key);
        default: return ReadPlainCodes<9>(digits, first, count, key);
    }
}

}  // namespace

Result<Key> ParseKeyFile(std::string_view bytes, KeyUse use) {
    const auto unreadable = Result<Key>::failure(messages::kKeyFileUnreadable);
    const std::string_view content = ReadableContent(bytes);
    if (content.size() < detail::kKeyHeaderLength) return unreadable;
    const std::string_view version = content.substr(0, 2);
    if (IsNotNumber(version)) return unreadable;
    const char widthChar = content[3];
    if (widthChar < '0' || widthChar > '9') return unreadable;

    Key key;
    key.version = std::string(version);
    key.codeWidth = static_cast<std::uint8_t>(widthChar - '0');
    const std::size_t width = key.codeWidth;
    const std::string_view codes = content.substr(detail::kKeyHeaderLength);
    // Runs of plain digits are read at once; any other code goes by the number rule.
    std::size_t cell = ReadPlainCodeRun(codes, 0, key);
    while (cell < kCellCount) {
        const std::size_t position = cell * width;
        const std::string_view text = position < codes.size() ? codes.substr(position, width) : std::string_view();
        const auto value = ParseInteger(text);
        if (!value || *value == kValueTakenForNotANumber) return unreadable;
        // A code is kept as its low 16 bits, so larger and negative values wrap.
        key.codes[cell] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value));
        ++cell;
        cell += ReadPlainCodeRun(codes, cell, key);
    }
    if (use == KeyUse::Encoding && !detail::CodesFitCodeWidth(key)) return unreadable;
    return key;
}

bool detail::CodesFitCodeWidth(const Key& key) {
    if (key.codeWidth == 0) return false;
    std::uint32_t largest = 9;  // the largest value of codeWidth digits, or above every code
    for (int digits = 1; digits < key.codeWidth && largest <= 0xFFFF; ++digits) largest = largest * 10 + 9;
    // The largest code, found without a branch per code: every key holds all of them.
    std::uint16_t highest = 0;
    for (const std::uint16_t code : key.codes) highest = std::max(highest, code);
    return highest <= largest;
}

}  // namespace veskarin
