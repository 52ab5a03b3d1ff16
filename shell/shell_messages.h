#pragma once

#include <string_view>

// The sentences the settings store's reader shows when the installation is missing or damaged.
namespace veskarin::messages {

inline constexpr std::string_view kNotInstalledProperly =
    "The application has not been installed properly.";
inline constexpr std::string_view kNotInstalledCorrectly =
    "The application has not been installed correctly.";

}  // namespace veskarin::messages
