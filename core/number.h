#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veskarin {

// The one text-to-integer rule of both programs: optional leading spaces, then an optional sign and
// decimal digits within the 32-bit signed range, or "$" and up to 32 bits of hexadecimal digits read
// as two's complement. Nothing may follow, not even a space.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// The one value IsNotNumber takes for no number.
inline constexpr std::int32_t kValueTakenForNotANumber = 9999999;

// True when the text is no integer by that rule, or when its value is kValueTakenForNotANumber.
bool IsNotNumber(std::string_view text);

}  // namespace veskarin
