#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace veskarin {

// The settings handle over the per-user settings file (see RegistryFile for its form). It holds at
// most one open key; every read and write looks at the file afresh, since the other program may
// have written it in the meantime.
class SettingsStore {
public:
    static constexpr std::string_view kKeyPath = "software\\veskarin";

    // $XDG_CONFIG_HOME/veskarin/settings.reg, or ~/.config/veskarin/settings.reg when the variable
    // is unset, empty or not an absolute path.
    static std::string DefaultFilePath();

    explicit SettingsStore(std::string filePath = DefaultFilePath());

    const std::string& filePath() const { return filePath_; }

    // Opens kKeyPath without creating anything. Fails when the file is missing, cannot be read or
    // written by us, or the key is missing or unreadable.
    bool openKey();
    // kKeyPath once openKey has succeeded, empty before.
    const std::string& openKeyPath() const { return openKeyPath_; }

    bool valueExists(std::string_view name) const;
    // The text of a string value up to its first null character; an empty text for a value of
    // another type that holds no data. Nothing for other types, or when the file cannot be read.
    std::optional<std::string> readString(std::string_view name) const;
    // Changes existing values into plain strings, all in one atomic rewrite of the file, every other
    // line as it was: a program that reads the file meanwhile sees all of them changed or none. False
    // on any failure (a value missing, a text the file cannot hold), the file then unchanged.
    bool writeStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> namedTexts);
    bool writeString(std::string_view name, std::string_view text) { return writeStrings({{name, text}}); }

private:
    std::string filePath_;
    std::string openKeyPath_;
};

}  // namespace veskarin
