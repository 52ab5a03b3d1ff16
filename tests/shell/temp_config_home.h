/*
 * Points XDG_CONFIG_HOME at a new temporary directory while the object lives, and reads and writes
 * the settings file below it. Create it before the tested code looks up its settings, since the
 * variable is shared by the whole process.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

// A fresh XDG_CONFIG_HOME for one test, so no test ever reads or writes the user's own settings.
class TempConfigHome {
public:
    TempConfigHome() {
        // Stays empty when the variable was unset, so the destructor knows whether to restore or
        // unset it.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
        std::string pattern = (std::filesystem::temp_directory_path() / "veskarin-test-XXXXXX");
        // mkdtemp fills in the X's in place, so it needs a writable string.
        root_ = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    ~TempConfigHome() {
        if (previous_) {
            ::setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path settingsFile() const { return root_ / "veskarin" / "settings.reg"; }

    void writeSettings(const std::string& content) const {
        // Opening an ofstream does not create missing directories.
        std::filesystem::create_directories(settingsFile().parent_path());
        std::ofstream(settingsFile(), std::ios::binary) << content;
    }
    std::string readSettings() const {
        // A missing file reads as empty text.
        std::ifstream in(settingsFile(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

private:
    std::filesystem::path root_;
    std::optional<std::string> previous_;
};

// The settings file as the installation writes it, with the two positions given.
inline std::string InstalledSettings(const std::string& top, const std::string& left) {
    // Callers supply quotes or type themselves, as in "120" or dword:00000064.
    return "[software\\\\veskarin]\n"
           "\"InstallPath\"=\"/opt/veskarin/bin\"\n"
           "\"LastTopPos\"=" + top + "\n"
           "\"LastLeftPos\"=" + left + "\n";
}
