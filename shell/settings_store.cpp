/*
 * Locates the settings file and reads or changes string values under one key in it. openKey must
 * succeed first: it fills openKeyPath_, and while that is empty every lookup and write fails at
 * once. After that each call loads and parses the whole file again, so an open key is a remembered
 * path, not a held file.
 */
#include "settings_store.h"

#include "file_bytes.h"
#include "registry_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace veskarin {
namespace {

// An empty HOME counts as unset and the password database is asked instead. With neither, the
// result is empty and the caller's path starts at "/.config".
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string SettingsStore::DefaultFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string configHome =
        config != nullptr && config[0] == '/' ? config : HomeFolder() + "/.config";
    return configHome + "/veskarin/settings.reg";
}

SettingsStore::SettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}

bool SettingsStore::openKey() {
    // Asking for write access here makes a read-only file fail at opening instead of at the first
    // write.
    if (::access(filePath_.c_str(), R_OK | W_OK) != 0) return false;
    const auto content = ReadFileBytes(filePath_);
    if (!content) return false;
    if (RegistryFile::Parse(*content).keyState(kKeyPath) != RegistryFile::KeyState::Found) {
        return false;
    }
    openKeyPath_ = kKeyPath;
    return true;
}

bool SettingsStore::valueExists(std::string_view name) const {
    if (openKeyPath_.empty()) return false;
    const auto content = ReadFileBytes(filePath_);
    return content && RegistryFile::Parse(*content).findValue(openKeyPath_, name) != nullptr;
}

std::optional<std::string> SettingsStore::readString(std::string_view name) const {
    if (openKeyPath_.empty()) return std::nullopt;
    const auto content = ReadFileBytes(filePath_);
    if (!content) return std::nullopt;
    return RegistryFile::Parse(*content).readString(openKeyPath_, name);
}

bool SettingsStore::writeStrings(
    std::initializer_list<std::pair<std::string_view, std::string_view>> namedTexts) {
    if (openKeyPath_.empty()) return false;
    const auto content = ReadFileBytes(filePath_);
    if (!content) return false;
    RegistryFile file = RegistryFile::Parse(*content);
    for (const auto& [name, text] : namedTexts) {
        // Changes gather in the parsed copy, so if the second of two names fails, the first one's
        // change is dropped with it.
        if (!file.setString(openKeyPath_, name, text)) return false;
    }
    return ReplaceFileBytes(filePath_, file.Serialize());
}

}  // namespace veskarin
