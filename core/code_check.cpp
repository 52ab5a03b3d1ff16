#include "code_check.h"

#include <array>
#include <bit>
#include <cstring>

#include "messages.h"

namespace veskarin {
namespace {

// Per byte: 1 when it is kept (it is not white space), and 2 when it is kept and is no digit.
constexpr std::array<unsigned char, 256> kByteKind = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        const bool white = IsCodeWhiteSpace(static_cast<char>(c));
        const bool digit = c >= '0' && c <= '9';
        kinds[static_cast<std::size_t>(c)] = static_cast<unsigned char>((white ? 0 : 1) | (white || digit ? 0 : 2));
    }
    return kinds;
}();

// Keeps the bytes from `from` to `to` that are not white space, moved down to `kept.length`. The
// table spares a branch on the byte, which a wrapped code's white space would mispredict.
void KeepAllButWhiteSpace(char* bytes, std::size_t from, std::size_t to, KeptBytes& kept) {
    unsigned char kinds = 0;
    for (std::size_t at = from; at < to; ++at) {
        const char c = bytes[at];
        const unsigned char kind = kByteKind[static_cast<unsigned char>(c)];
        bytes[kept.length] = c;
        kept.length += kind & 1u;
        kinds |= kind;
    }
    kept.digitsAlone = kept.digitsAlone && (kinds & 2u) == 0;
}

// Marks in the bytes of a word that are not digits: a byte is a digit when its high half is 3 and
// stays 3 with 6 added. No byte is missed; a carry out of a byte, which only comes from one that is
// no digit, may mark the byte above it too: on a little-endian machine that is a later byte, so the
// first marked byte is exactly the first that is no digit (elsewhere a digit marked first is kept
// as any digit is).
std::uint64_t NotDigits(std::uint64_t word) {
    constexpr std::uint64_t kEveryByte = 0x0101010101010101;
    constexpr std::uint64_t kHighHalves = 0xF0 * kEveryByte;
    constexpr std::uint64_t kDigitHalves = 0x30 * kEveryByte;
    return ((word & kHighHalves) ^ kDigitHalves) | (((word + 6 * kEveryByte) & kHighHalves) ^ kDigitHalves);
}

// The place of the first byte that NotDigits() marks, counted in bytes from the word's first byte.
std::size_t FirstMarked(std::uint64_t marks) {
    const int bits = std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks);
    return static_cast<std::size_t>(bits) / 8;
}

}  // namespace

bool AllDigits(std::string_view bytes) {
    // Block by block, each looked at whole so that the compiler can vectorise the loop: a wrapped
    // code is found out in its first block.
    constexpr std::size_t kBlock = 1024;
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
        unsigned char outside = 0;
        for (const char c : bytes.substr(at, kBlock)) {
            outside |= static_cast<unsigned char>(static_cast<unsigned char>(c - '0') > 9);
        }
        if (outside != 0) return false;
    }
    return true;
}

KeptBytes RemoveWhiteSpace(char* bytes, std::size_t length) {
    // A wrapped code is mostly long runs of digits, so sixteen bytes are looked at as two words.
    // Up to the first byte that is no digit they are kept whole; that byte is kept, or passed over
    // with the white space right after it (a line break, say), and the next sixteen begin there.
    constexpr std::size_t kStep = 2 * sizeof(std::uint64_t);
    KeptBytes kept;
    unsigned char kinds = 0;
    std::size_t at = 0;
    while (at + kStep <= length) {
        std::uint64_t words[2];
        std::memcpy(words, bytes + at, kStep);
        const std::uint64_t first = NotDigits(words[0]);
        const std::uint64_t second = NotDigits(words[1]);
        if ((first | second) == 0) {
            std::memcpy(bytes + kept.length, words, kStep);  // behind `at`: no byte still to be read
            kept.length += kStep;
            at += kStep;
            continue;
        }
        const std::size_t digits = first != 0 ? FirstMarked(first) : sizeof(std::uint64_t) + FirstMarked(second);
        const unsigned char kind = kByteKind[static_cast<unsigned char>(bytes[at + digits])];
        std::size_t next = at + digits + 1;
        if ((kind & 1u) == 0) {
            while (next < length && IsCodeWhiteSpace(bytes[next])) ++next;
        }
        // Both words go down whole where that overwrites no byte still to be read.
        if (at - kept.length >= kStep - 1) {
            std::memcpy(bytes + kept.length, words, kStep);
        } else {
            std::memmove(bytes + kept.length, bytes + at, digits + 1);
        }
        kept.length += digits + (kind & 1u);  // a byte kept stands right after the digits
        kinds |= kind;
        at = next;
    }
    kept.digitsAlone = (kinds & 2u) == 0;
    KeepAllButWhiteSpace(bytes, at, length, kept);
    return kept;
}

void RemoveWhiteSpace(std::string& code) { code.resize(RemoveWhiteSpace(code.data(), code.size()).length); }

void CodeChecker::feed(std::string_view piece) {
    if (AllDigits(piece)) return feedDigits(piece);
    for (const char c : piece) {
        if (IsCodeWhiteSpace(c)) continue;
        nonDigitSeen_ = nonDigitSeen_ || c < '0' || c > '9';
        feedDigits(std::string_view(&c, 1));
    }
}

void CodeChecker::feedDigits(std::string_view piece) {
    for (std::size_t i = 0; length_ + i < detail::kCodeHeaderLength && i < piece.size(); ++i) {
        header_[length_ + i] = piece[i];
    }
    length_ += piece.size();
}

Failure CodeChecker::finish(CodeSource source) const {
    const bool fromFile = source == CodeSource::File;
    const auto wrongFormat = fromFile ? messages::kLoadWrongFormat : messages::kPasteWrongFormat;
    const auto wrongVersion = fromFile ? messages::kLoadWrongVersion : messages::kPasteWrongVersion;

    if (length_ == 0) return fromFile ? messages::kNothingToLoad : messages::kNothingToPaste;
    if (nonDigitSeen_) return wrongFormat;
    // With digits alone, the first two characters form the number 1 only as "01" (or a lone "1").
    const bool versionIsOne = length_ == 1 ? header_[0] == '1' : header_[0] == '0' && header_[1] == '1';
    if (!versionIsOne) return wrongVersion;
    if (length_ < detail::kCodeHeaderLength) return wrongFormat;
    const unsigned width = static_cast<unsigned>(header_[3] - '0');
    if (width == 0 || (length_ - detail::kCodeHeaderLength) % width != 0) return wrongFormat;
    return std::nullopt;
}

Failure CheckCode(std::string_view code, CodeSource source) {
    CodeChecker checker;
    checker.feed(code);
    return checker.finish(source);
}

}  // namespace veskarin
