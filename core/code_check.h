#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace veskarin {

// Names the core and its tests share; a program has no need of them.
namespace detail {
// Every encoded text begins with "011" and the code width of the key that made it.
inline constexpr std::string_view kCodeHeaderStart = "011";
inline constexpr std::size_t kCodeHeaderLength = 4;
}  // namespace detail

// Where an encoded text came from; it only chooses the wording of a failure.
enum class CodeSource { File, Clipboard };

// White space in a code: space, tab, CR and LF. A code comes back from mail, chat and paper wrapped
// and spaced, so every reader passes over these bytes, anywhere, and over no others: the digits
// alone are the code.
constexpr bool IsCodeWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What RemoveWhiteSpace() kept.
struct KeptBytes {
    std::size_t length = 0;
    bool digitsAlone = true;  // no byte kept is other than a digit
};
// Takes the white space out of the `length` bytes at `bytes`, keeping the others in order at the
// front.
KeptBytes RemoveWhiteSpace(char* bytes, std::size_t length);
// The same on a whole code.
void RemoveWhiteSpace(std::string& code);

// Checks an encoded text that arrives in pieces, so that a file of any size can be checked as it is
// read. White space is passed over; the first failing test on the rest decides the sentence:
// nothing, a byte other than a digit, a version other than "01", fewer than four characters, a
// width of 0 or one that does not divide the rest.
class CodeChecker {
public:
    void feed(std::string_view piece);
    // The same for a piece already found to hold digits alone, whose bytes are not looked at again.
    void feedDigits(std::string_view piece);
    bool hasNonDigit() const { return nonDigitSeen_; }
    Failure finish(CodeSource source) const;

private:
    char header_[detail::kCodeHeaderLength] = {};
    std::uint64_t length_ = 0;  // of the bytes other than white space
    bool nonDigitSeen_ = false;
};

// Whether every byte is a digit, 0 to 9.
bool AllDigits(std::string_view bytes);

// The same check on a whole encoded text, white space passed over.
Failure CheckCode(std::string_view code, CodeSource source);

}  // namespace veskarin
