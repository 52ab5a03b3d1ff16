#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "registry_file.h"

namespace veskarin {

// The settings handle over the per-user settings file (see RegistryFile for its form). It holds at
// most one open key. Values are asked of a Snapshot, one reading of the file: the other program may
// save at any moment, and values read from one snapshot always come from one version of the file.
class SettingsStore {
public:
    static constexpr std::string_view kKeyPath = "software\\veskarin";

    // The file as it was when read, parsed once; one that could not be read holds no key and no value.
    class Snapshot {
        friend class SettingsStore;
        explicit Snapshot(std::optional<RegistryFile> file) : file_(std::move(file)) {}
        std::optional<RegistryFile> file_;
    };

    // $XDG_CONFIG_HOME/veskarin/settings.reg, or ~/.config/veskarin/settings.reg when the variable
    // is unset, empty or not an absolute path.
    static std::string DefaultFilePath();

    explicit SettingsStore(std::string filePath = DefaultFilePath());

    const std::string& filePath() const { return filePath_; }

    // Reads and parses the file once.
    Snapshot read() const;

    // Opens kKeyPath without creating anything. Fails when the file is missing, cannot be read or
    // written by us, or the key is missing or unreadable in the snapshot.
    bool openKey(const Snapshot& snapshot);
    // kKeyPath once openKey has succeeded, empty before.
    const std::string& openKeyPath() const { return openKeyPath_; }

    bool valueExists(const Snapshot& snapshot, std::string_view name) const;
    // The text of a string value up to its first null character; an empty text for a value of
    // another type that holds no data. Nothing for other types, or when the file could not be read.
    std::optional<std::string> readString(const Snapshot& snapshot, std::string_view name) const;
    // Changes existing values into plain strings, all in one atomic rewrite of the file as it is now,
    // every other line as it was: a program that reads the file meanwhile sees all of them changed or
    // none. False on any failure (a value missing, a text the file cannot hold), the file then
    // unchanged.
    bool writeStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> namedTexts);
    bool writeString(std::string_view name, std::string_view text) { return writeStrings({{name, text}}); }

private:
    std::string filePath_;
    std::string openKeyPath_;
};

}  // namespace veskarin
