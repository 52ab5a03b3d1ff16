#pragma once

#include <string_view>

// The page's own sentences, for what only a browser can lack.
namespace veskarin::page {

inline constexpr std::string_view kNoSecureRandomness =
    "This browser offers no secure random numbers, so no code or key can be made here. Codes can still be decoded.";

}  // namespace veskarin::page
