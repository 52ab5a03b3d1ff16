#pragma once

#include <cstddef>
#include <string_view>

// Sentences and limits the two programs' windows share.
namespace veskarin::messages {

// The settings store's reader shows these when the installation is missing or damaged.
inline constexpr std::string_view kNotInstalledProperly = "The application has not been installed properly.";
inline constexpr std::string_view kNotInstalledCorrectly = "The application has not been installed correctly.";

}  // namespace veskarin::messages

namespace veskarin {

// The longest text a memo shows; a longer one is replaced by a two-line notice.
inline constexpr std::size_t kLongestShownText = 33800;

}  // namespace veskarin
