/*
 * Gives access to the saved strings through snapshots, parsed copies of the file made by read.
 * openKey must succeed on one before the lookups or writeStrings give a result, and the store then
 * remembers the key. Writing takes no snapshot but works on the file as it is at that moment.
 */
#include "settings_store.h"

#include "file_bytes.h"
#include "user_folders.h"

#include <unistd.h>

namespace veskarin {

std::string SettingsStore::DefaultFilePath() {
    return BaseFolder("XDG_CONFIG_HOME", ".config") + "/veskarin/settings.reg";
}

SettingsStore::SettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}

SettingsStore::Snapshot SettingsStore::read() const {
    auto content = ReadFileBytes(filePath_);
    if (!content) return Snapshot(std::nullopt);
    return Snapshot(RegistryFile::Parse(std::move(*content)));
}

bool SettingsStore::openKey(const Snapshot& snapshot) {
    // Write permission is asked for already here, so a read-only file fails at opening. A failed
    // call leaves a key opened earlier open.
    if (::access(filePath_.c_str(), R_OK | W_OK) != 0 || !snapshot.file_) return false;
    if (snapshot.file_->stateOf(kKeyPath) != RegistryFile::KeyState::Found) return false;
    openKeyPath_ = kKeyPath;
    return true;
}

bool SettingsStore::valueExists(const Snapshot& snapshot, std::string_view name) const {
    return !openKeyPath_.empty() && snapshot.file_ && snapshot.file_->findValue(openKeyPath_, name) != nullptr;
}

std::optional<std::string> SettingsStore::readString(const Snapshot& snapshot, std::string_view name) const {
    if (openKeyPath_.empty() || !snapshot.file_) return std::nullopt;
    return snapshot.file_->readString(openKeyPath_, name);
}

bool SettingsStore::writeStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> namedTexts) {
    if (openKeyPath_.empty()) return false;
    // Read afresh, so changes made to the file since a snapshot was taken are carried over.
    auto content = ReadFileBytes(filePath_);
    if (!content) return false;
    RegistryFile file = RegistryFile::Parse(std::move(*content));
    for (const auto& [name, text] : namedTexts) {
        // One value that cannot be set gives up the whole group, before the file is touched.
        if (!file.setString(openKeyPath_, name, text)) return false;
    }
    return ReplaceFileBytes(filePath_, file.Serialize());
}

}  // namespace veskarin
