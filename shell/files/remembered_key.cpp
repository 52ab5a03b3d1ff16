#include "remembered_key.h"

#include <filesystem>
#include <system_error>

#include "shell/files/file_names.h"
#include "settings/last_key_file.h"

namespace veskarin {

QString RememberedKeyFile() {
    const auto remembered = LastKeyFile().read();
    if (!remembered) return {};
    const QString name = NameFromLocal(*remembered);
    return IsExistingFile(name) ? name : QString();
}

void RememberKeyFile(const QString& fileName) {
    std::error_code failed;
    // Only made absolute, never resolved: a key reached through a link is remembered by that link.
    const std::filesystem::path fullName = std::filesystem::absolute(LocalPath(fileName), failed);
    if (!failed) LastKeyFile().write(fullName.native());
}

}  // namespace veskarin
