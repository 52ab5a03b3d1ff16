/*
 * Redirects base-folder environment variables for a test and reads and writes the settings file
 * beneath them. One class saves a variable and puts it back; the settings home combines it with a
 * folder that is either temporary and its own or the caller's. The environment belongs to the
 * whole process, so objects that set the same variable must be destroyed in reverse order of
 * creation.
 */
#include "settings_home.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace veskarin::testing {
namespace {

std::filesystem::path MakeTemporaryFolder() {
    // mkdtemp overwrites the six X's in place, so the same string then names the folder it made.
    std::string pattern = std::filesystem::temp_directory_path() / "veskarin-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "no temporary folder");
    }
    return pattern;
}

}  // namespace

// The values go in unquoted, so a caller brings its own quotes or `dword:` prefix.
std::string InstalledSettings(std::string_view top, std::string_view left) {
    std::string text = "[software\\\\veskarin]\n\"InstallPath\"=\"/opt/veskarin/bin\"\n";
    text.append("\"LastTopPos\"=").append(top).append("\n");
    text.append("\"LastLeftPos\"=").append(left).append("\n");
    return text;
}

std::vector<HomeCase> HomeCases(const std::string& relativeValue) {
    // HOME is read at the time of the call, so build the cases before changing it.
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    const passwd* account = ::getpwuid(::getuid());
    const std::string accountHome = account != nullptr ? account->pw_dir : "";
    return {{"unset", std::nullopt, home, home},
            {"empty", "", home, home},
            {"relative", relativeValue, home, home},
            {"unset, HOME empty", std::nullopt, "", accountHome},
            {"unset, HOME unset", std::nullopt, std::nullopt, accountHome}};
}

// The delegated constructor marks the folder as the caller's; ownership is claimed once it has
// finished.
SettingsHome::SettingsHome() : SettingsHome(MakeTemporaryFolder()) { ownsRoot_ = true; }

FolderVariable::FolderVariable(const char* name, const char* value) : name_(name) {
    // Copied before the variable changes, since setenv may invalidate the pointer. A variable that
    // was empty is restored as empty, one that was unset is unset again.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

FolderVariable::~FolderVariable() {
    if (previous_) {
        ::setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

// `variable_` reads `root_`, not the moved-from parameter, and so relies on `root_` being declared
// first.
SettingsHome::SettingsHome(std::filesystem::path root)
    : root_(std::move(root)), ownsRoot_(false), variable_("XDG_CONFIG_HOME", root_) {}

SettingsHome::~SettingsHome() {
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    if (ownsRoot_) std::filesystem::remove_all(root_, ignored);
}

void SettingsHome::writeSettings(std::string_view content) const {
    std::filesystem::create_directories(settingsFile().parent_path());
    std::ofstream out(settingsFile(), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Small writes may sit in the buffer until the flush, which also reports a file that could not
    // be opened.
    if (!out.flush()) throw std::runtime_error("cannot write " + settingsFile().string());
}

std::string SettingsHome::settingsText() const {
    std::ifstream in(settingsFile(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace veskarin::testing
