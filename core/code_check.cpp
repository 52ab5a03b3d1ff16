#include "code_check.h"

#include "messages.h"

namespace veskarin {
// Looks at every byte without stopping early, so the compiler can vectorise the loop.
bool AllDigits(std::string_view bytes) {
    unsigned char outside = 0;
    for (const char c : bytes) {
        outside |= static_cast<unsigned char>(static_cast<unsigned char>(c - '0') > 9);
    }
    return outside == 0;
}

void CodeChecker::feed(std::string_view piece) {
    if (!nonDigitSeen_) nonDigitSeen_ = !AllDigits(piece);
    feedDigits(piece);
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
