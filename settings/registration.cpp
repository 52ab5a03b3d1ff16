/*
 * Records the installation folder in the settings file while changing as little of it as possible.
 * The file's text, or an empty one for a missing file, is parsed; a usable key has one line
 * changed, any other is rebuilt with the position that could be saved. The file is replaced only
 * once the new text is complete in memory, so the earlier returns leave its content alone.
 */
#include "registration.h"

#include "core/number.h"
#include "file_bytes.h"
#include "registry_file.h"
#include "settings_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

namespace veskarin {
namespace {

constexpr std::string_view kNoFolder = "Unable to create the folder of the settings file.";
constexpr std::string_view kUnreadable = "Unable to read the settings file.";
constexpr std::string_view kUnfitFolderName =
    "The installation folder's name holds a line break, which the settings file cannot keep.";
constexpr std::string_view kUnwritable = "Unable to write the settings file.";

// Creates the folder and those above it that are missing, as the user's own (XDG asks for 0700).
bool MakeFolders(const std::string& folder) {
    const auto isFolder = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // Another process may make the folder between the look and mkdir, so EEXIST is no failure
        // here; the isFolder check at the end catches a plain file of that name.
        if (!isFolder(part) && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return isFolder(folder);
}

// A saved position the programs would accept, kept whole.
std::optional<std::string> UsablePosition(const RegistryFile& file, std::string_view name) {
    auto text = file.readString(SettingsStore::kKeyPath, name);
    // Only the first five characters are judged, though the whole text is returned and written
    // back.
    if (!text || IsNotNumber(text->substr(0, 5))) return std::nullopt;
    return text;
}

}  // namespace

Failure RegisterInstallation(const std::string& settingsFile, const std::string& installFolder) {
    const auto slash = settingsFile.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(settingsFile.substr(0, slash))) {
        return kNoFolder;
    }
    struct stat info {};
    // lstat also finds a link whose target is missing; reading then fails, and the link is
    // reported instead of being taken for a missing file.
    const bool exists = ::lstat(settingsFile.c_str(), &info) == 0;
    const auto content = exists ? ReadFileBytes(settingsFile) : std::optional<std::string>("");
    if (!content) return kUnreadable;

    RegistryFile file = RegistryFile::Parse(*content);
    const auto top = UsablePosition(file, "LastTopPos");
    const auto left = UsablePosition(file, "LastLeftPos");
    // setString changes only a value that is already there, so a key without InstallPath has to go
    // through replaceKey.
    const bool keyUsable = top && left && file.findValue(SettingsStore::kKeyPath, "InstallPath");
    const bool updated = keyUsable ? file.setString(SettingsStore::kKeyPath, "InstallPath", installFolder)
                                   : file.replaceKey(SettingsStore::kKeyPath, {{"InstallPath", installFolder},
                                                                               {"LastTopPos", top.value_or("0")},
                                                                               {"LastLeftPos", left.value_or("-1")}});
    if (!updated) return kUnfitFolderName;
    if (!ReplaceFileBytes(settingsFile, file.Serialize())) return kUnwritable;
    return std::nullopt;
}

}  // namespace veskarin
