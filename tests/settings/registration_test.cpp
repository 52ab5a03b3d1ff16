/*
 * Registers an install folder in the settings file and checks the outcome by parsing that file
 * again. RegisterInstallation returns std::nullopt when it has written and something else when it
 * refuses. It sets InstallPath and keeps the window positions it can read as whole numbers;
 * otherwise the top becomes "0" and the left "-1". The last test does the same through the
 * separate program.
 */
#include "settings/registration.h"

#include "settings/registry_file.h"
#include "settings/settings_store.h"
#include "support/settings_home.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace veskarin {
namespace {

using testing::InstalledSettings;

namespace fs = std::filesystem;

constexpr std::string_view kKey = SettingsStore::kKeyPath;

class RegistrationTest : public ::testing::Test {
protected:
    // Reads the file anew at each call, so it shows what is on disk now. It is empty when the key
    // cannot be read or the value is not text.
    std::optional<std::string> value(std::string_view name) const {
        return RegistryFile::Parse(home.settingsText()).readString(kKey, name);
    }
    // A value that is absent fails these comparisons too, since an empty optional never equals a
    // string.
    void expectValues(const std::string& installPath, const std::string& top, const std::string& left) const {
        EXPECT_EQ(value("InstallPath"), installPath);
        EXPECT_EQ(value("LastTopPos"), top);
        EXPECT_EQ(value("LastLeftPos"), left);
    }

    testing::SettingsHome home;
};

TEST_F(RegistrationTest, CreatesTheMissingFileAndFolderForTheUserAlone) {
    // Neither "new" nor "config" exists, so registration has more than the veskarin folder to
    // make.
    const fs::path configHome = home.root() / "new" / "config";
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    const std::string file = SettingsStore::DefaultFilePath();
    ASSERT_EQ(RegisterInstallation(file, "/home/ann/.local/bin"), std::nullopt);
    EXPECT_EQ(fs::status(configHome).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(configHome / "veskarin").permissions() & fs::perms::all, fs::perms::owner_all);
    ::setenv("XDG_CONFIG_HOME", home.root().c_str(), 1);
    // The fixture reads below its own root, so the new folder is moved there before the values are
    // checked.
    fs::rename(configHome / "veskarin", home.root() / "veskarin");
    expectValues("/home/ann/.local/bin", "0", "-1");
}

TEST_F(RegistrationTest, KeepsThePositionsAndEveryOtherLine) {
    // Four backslashes here are two in the file, which stand for one in the key's path.
    const std::string others = "; kept\n[software\\\\other]\n\"x\"=\"1\"\n";
    // LastLeftPos is given as str(2) to show that a kept position keeps its type as well: only the
    // InstallPath line may differ afterwards.
    home.writeSettings(others + InstalledSettings("\"120\"", "str(2):\"300\""));
    ASSERT_EQ(RegisterInstallation(home.settingsFile(), "/usr/local/bin"), std::nullopt);
    EXPECT_EQ(home.settingsText(), others +
                                       "[software\\\\veskarin]\n\"InstallPath\"=\"/usr/local/bin\"\n"
                                       "\"LastTopPos\"=\"120\"\n\"LastLeftPos\"=str(2):\"300\"\n");
}

// The veskarin part of a settings file, and the two positions expected after registration.
struct DamagedCase {
    const char* name;
    std::string settings;
    std::string top;
    std::string left;
};

// Lets a failing test show the case's name instead of the bytes of the struct.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class DamagedKeyTest : public RegistrationTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedKeyTest, WritesTheKeyAfreshKeepingUsablePositions) {
    const std::string others = "[software\\\\other]\n\"x\"=\"1\"\n";
    home.writeSettings(others + GetParam().settings);
    ASSERT_EQ(RegisterInstallation(home.settingsFile(), "/opt/v"), std::nullopt);
    expectValues("/opt/v", GetParam().top, GetParam().left);
    EXPECT_EQ(home.settingsText().substr(0, others.size()), others);
}

// Each position is judged by itself: with the left one a dword, the top stays "5" and the left
// falls back to "-1". In UnreadableKey both lines are good, but the rubbish line spoils the whole
// key, so both positions are lost.
INSTANTIATE_TEST_SUITE_P(
    Keys, DamagedKeyTest,
    ::testing::Values(DamagedCase{"NoKey", "", "0", "-1"},
                      DamagedCase{"NoInstallPath",
                                  "[software\\\\veskarin]\n\"LastTopPos\"=\"5\"\n"
                                  "\"LastLeftPos\"=\"6\"\n",
                                  "5", "6"},
                      DamagedCase{"LeftAsNumber", InstalledSettings("\"5\"", "dword:00000006"), "5", "-1"},
                      DamagedCase{"TopNotAnInteger", InstalledSettings("\"abc\"", "\"6\""), "0", "6"},
                      DamagedCase{"UnreadableKey", InstalledSettings("\"5\"", "\"6\"") + "rubbish\n", "0", "-1"}),
    [](const auto& info) { return info.param.name; });

TEST_F(RegistrationTest, RefusesAFolderNameWithALineBreakAndWritesNothing) {
    // The old install folder and positions are all usable, so any write, even a partial one, would
    // show in the comparison below.
    const std::string original = InstalledSettings("\"1\"", "\"2\"");
    home.writeSettings(original);
    EXPECT_NE(RegisterInstallation(home.settingsFile(), "/opt/a\nb"), std::nullopt);
    EXPECT_EQ(home.settingsText(), original);
}

TEST_F(RegistrationTest, ProgramRegistersTheFolderItIsGiven) {
    // The program is a child process and inherits the environment, which is how it finds the
    // fixture's settings file. Called without a folder it must end with a failure status.
    const std::string command = std::string(VESKARIN_REGISTER_PROGRAM) + " /opt/veskarin/bin";
    ASSERT_EQ(std::system(command.c_str()), 0);
    expectValues("/opt/veskarin/bin", "0", "-1");
    EXPECT_NE(std::system(VESKARIN_REGISTER_PROGRAM " 2>/dev/null"), 0);
}

}  // namespace
}  // namespace veskarin
