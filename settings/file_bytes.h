#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskarin {

// The whole content of an ordinary file; nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Replaces the file's content atomically (a temporary file beside it, flushed and renamed over it),
// keeping its permissions. A symbolic link is followed, so the file it names is replaced and the link
// stays. False on any failure; the old content then stays whole.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes);

}  // namespace veskarin
