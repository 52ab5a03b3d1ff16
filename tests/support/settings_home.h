#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Plain C++, so that the settings tests need no Qt.
namespace veskarin::testing {

// The settings file as the installation writes it, with the two positions' values as they stand
// in the file: InstalledSettings("\"0\"", "dword:00000064").
std::string InstalledSettings(std::string_view top, std::string_view left);

// Sets an environment variable to a folder while it lives; restores the previous value afterwards.
class FolderVariable {
public:
    FolderVariable(const char* name, const std::filesystem::path& folder) : FolderVariable(name, folder.c_str()) {}
    // Any value, or none: nullptr unsets the variable.
    FolderVariable(const char* name, const char* value);
    ~FolderVariable();
    FolderVariable(const FolderVariable&) = delete;
    FolderVariable& operator=(const FolderVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// A base-folder variable (XDG_CONFIG_HOME, XDG_STATE_HOME) that cannot be used, or a HOME that
// cannot: the values to set (none: unset) and the home folder that the files then go under.
struct HomeCase {
    std::string what;
    std::optional<std::string> variable;
    std::optional<std::string> home;
    std::string expectedHome;
    const char* variableValue() const { return variable ? variable->c_str() : nullptr; }
    const char* homeValue() const { return home ? home->c_str() : nullptr; }
};
// The variable unset, empty or relative (`relativeValue`) under the HOME of the run; then unset
// under an empty and an unset HOME, where the account's home folder counts.
std::vector<HomeCase> HomeCases(const std::string& relativeValue);

// Makes a folder the settings' home (XDG_CONFIG_HOME) while it lives, so that no test ever reads
// or writes the user's own settings; restores the previous home afterwards.
class SettingsHome {
public:
    // A fresh temporary folder, removed afterwards.
    SettingsHome();
    // A folder that the caller owns; it need not exist yet.
    explicit SettingsHome(std::filesystem::path root);
    ~SettingsHome();
    SettingsHome(const SettingsHome&) = delete;
    SettingsHome& operator=(const SettingsHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path settingsFile() const { return root_ / "veskarin" / "settings.reg"; }

    void writeSettings(std::string_view content) const;
    std::string settingsText() const;

private:
    std::filesystem::path root_;
    bool ownsRoot_;
    FolderVariable variable_;
};

// Makes a folder the state home (XDG_STATE_HOME) while it lives, so that no test ever reads or
// writes the key file name that the user's own programs remember.
class StateHome {
public:
    explicit StateHome(std::filesystem::path root) : root_(std::move(root)), variable_("XDG_STATE_HOME", root_) {}

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path lastKeyFile() const { return root_ / "veskarin" / "last-key"; }

private:
    std::filesystem::path root_;
    FolderVariable variable_;
};

}  // namespace veskarin::testing
