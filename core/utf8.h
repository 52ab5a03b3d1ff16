#pragma once

#include <cstddef>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. Whether a text is shown as
// UTF-8 or as Windows-1252 depends on it, in the windows and in the page alike.
namespace veskarin {

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

}  // namespace veskarin
