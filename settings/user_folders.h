#pragma once

#include <string>
#include <string_view>

namespace veskarin {

// The folder named by one of the desktop's base-folder variables (XDG_CONFIG_HOME, XDG_STATE_HOME)
// when it holds an absolute path; otherwise the user's home followed by `underHome` (".config").
std::string BaseFolder(const char* variable, std::string_view underHome);

}  // namespace veskarin
