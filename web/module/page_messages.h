#pragma once

#include <string_view>

// The page's own sentences, for what only a browser can lack or needs to say.
namespace veskarin::page {

inline constexpr std::string_view kNoSecureRandomness =
    "This browser offers no secure random numbers, so no code or key can be made here. Codes can still be decoded.";

// The browser could not hold a text, code or result this large in its memory.
inline constexpr std::string_view kBrowserGaveUp =
    "The browser could not do this: the text or code is too large for its memory.";

// A field shows at most the beginning of a large text or code, so that the page stays answering.
inline constexpr std::string_view kInitialTextShownInPart =
    "Only the beginning of the text is shown. Encode takes all of it.";
inline constexpr std::string_view kInitialCodeShownInPart =
    "Only the beginning of the code is shown. Decode takes all of it.";
inline constexpr std::string_view kResultShownInPart = "Only the beginning is shown. Copy and Save... take all of it.";

}  // namespace veskarin::page
