/*
 * Takes a base folder from an environment variable, or builds it under the user's home.
 */
#include "user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace veskarin {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string BaseFolder(const char* variable, std::string_view underHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    // With neither HOME nor a password entry giving a home, ".config" becomes "/.config".
    return HomeFolder() + "/" + std::string(underHome);
}

}  // namespace veskarin
