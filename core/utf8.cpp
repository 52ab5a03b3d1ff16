/*
 * Checks UTF-8 one sequence at a time, with a shortcut for ASCII. Utf8SequenceLength judges the
 * sequence at the front, and IsValidUtf8 steps through the text by the lengths it returns.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace veskarin {

std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The lead byte is read unchecked, so bytes must not be empty.
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    // C0 and C1 could only begin overlong forms, so they fall through to 0, as stray continuation
    // bytes do.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;   // no overlong forms
        if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut short returns 0 without reading past the end. E2
    // 82 AC gives 3, E0 80 80 gives 0.
    if (bytes.size() < length || at(1) < secondLow || at(1) > secondHigh) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII, as most of a text and every code is, pass eight bytes at a time.
        std::uint64_t word;
        // memcpy reads the word at any alignment; the last seven bytes or fewer go singly.
        if (bytes.size() - i >= kWord && (std::memcpy(&word, bytes.data() + i, kWord), (word & kHighBits) == 0)) {
            i += kWord;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(bytes.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace veskarin
