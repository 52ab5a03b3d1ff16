#include "code_check.h"

#include <cstring>

#include "messages.h"

namespace veskarin {
namespace {

// Keeps the bytes from `from` to `to` that are not white space, moved down to `kept`; gives the new
// count kept. No branch on the byte, so that a byte of white space costs no mispredicted jump.
std::size_t KeepAllButWhiteSpace(char* bytes, std::size_t from, std::size_t to, std::size_t kept) {
    for (std::size_t at = from; at < to; ++at) {
        const char c = bytes[at];
        bytes[kept] = c;
        kept += IsCodeWhiteSpace(c) ? 0 : 1;
    }
    return kept;
}

}  // namespace

// Looks at every byte without stopping early, so the compiler can vectorise the loop.
bool AllDigits(std::string_view bytes) {
    unsigned char outside = 0;
    for (const char c : bytes) {
        outside |= static_cast<unsigned char>(static_cast<unsigned char>(c - '0') > 9);
    }
    return outside == 0;
}

std::size_t RemoveWhiteSpace(char* bytes, std::size_t length) {
    // A wrapped code is mostly long runs of digits: blocks of digits alone move whole, and only a
    // block with something else in it is gone through byte by byte.
    constexpr std::size_t kBlock = 32;
    std::size_t kept = 0;
    std::size_t at = 0;
    for (; at + kBlock <= length; at += kBlock) {
        if (AllDigits(std::string_view(bytes + at, kBlock))) {
            if (kept != at) std::memmove(bytes + kept, bytes + at, kBlock);
            kept += kBlock;
        } else {
            kept = KeepAllButWhiteSpace(bytes, at, at + kBlock, kept);
        }
    }
    return KeepAllButWhiteSpace(bytes, at, length, kept);
}

void RemoveWhiteSpace(std::string& code) { code.resize(RemoveWhiteSpace(code.data(), code.size())); }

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
