// The command on PATH for one of the two desktop programs of the system-wide installation. A
// package cannot write into every user's home, so the installation's step for the current user runs
// here, at the user's first start: when the settings file is missing, it is created naming the
// folder of the real programs. Then the real program takes over this process with the arguments
// unchanged (no shell in between). An existing settings file is never touched.
#include "settings/registration.h"
#include "settings/settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Set by the build: the program this command starts, and the folder of the real programs relative
// to the folder this command lies in, so that an unpacked tree works wherever it is put.
constexpr char kProgramName[] = VESKARIN_PROGRAM_NAME;
constexpr char kProgramsFolder[] = VESKARIN_PROGRAMS_FOLDER;

// Missing for certain: neither the file nor a link by its name exists (a folder on the way may be
// missing, or be a file). A file that cannot be looked at is left alone.
bool IsMissing(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::cerr << kProgramName << ": /proc/self/exe: " << error.message() << '\n';
        return 127;
    }
    // The kernel's path of this file has no symbolic links left, so ".." can be resolved in the text.
    const std::string programsFolder = (self.parent_path() / kProgramsFolder).lexically_normal().string();

    const std::string settingsFile = veskarin::SettingsStore::DefaultFilePath();
    if (IsMissing(settingsFile)) {
        // A failure is told here and the program still starts: its own message then says that the
        // installation is incomplete.
        if (const auto failure = veskarin::RegisterInstallation(settingsFile, programsFolder)) {
            std::cerr << kProgramName << ": " << settingsFile << ": " << *failure << '\n';
        }
    }

    std::string program = programsFolder + "/" + kProgramName;
    // A new list rather than argv with its first word replaced: a caller may pass no words at all.
    std::vector<char*> arguments{program.data()};
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execv(program.c_str(), arguments.data());
    const int failure = errno;
    std::cerr << kProgramName << ": " << program << ": " << std::strerror(failure) << '\n';
    return failure == ENOENT ? 127 : 126;
}
