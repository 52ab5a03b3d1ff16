// veskarin-register: the installation's step for the current user. It records the folder that holds
// the programs in the settings file, creating the file when it is missing, and keeps the saved
// window position of an existing one.
#include "registration.h"
#include "settings_store.h"

#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 2 || std::string_view(argv[1]).empty()) {
        std::cerr << "Usage: veskarin-register INSTALL_FOLDER\n";
        return 2;
    }
    std::error_code error;
    const std::filesystem::path installFolder = std::filesystem::absolute(argv[1], error);
    if (error) {
        std::cerr << "veskarin-register: " << error.message() << '\n';
        return 1;
    }
    const std::string settingsFile = veskarin::SettingsStore::DefaultFilePath();
    if (const auto failure = veskarin::RegisterInstallation(settingsFile, installFolder.string())) {
        std::cerr << "veskarin-register: " << settingsFile << ": " << *failure << '\n';
        return 1;
    }
    return 0;
}
