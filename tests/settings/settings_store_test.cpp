/*
 * Opens the program's key in the settings file, reads values from snapshots and writes single
 * values back. The order of calls is read(), then openKey() with that snapshot, and only then
 * writeString(), which refuses while no key is open. Lookups answer from the snapshot they are
 * given, while writing goes to the file on disk. The write tests check that a link, the
 * permissions and the rest of the text survive, and that a failed write changes nothing.
 */
#include "settings/settings_store.h"

#include "support/file_size_limit.h"
#include "support/settings_home.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace veskarin {
namespace {

using testing::InstalledSettings;

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    testing::SettingsHome home;
};

// Without a usable config home, the home folder's .config; without a HOME, the account's home.
TEST_F(SettingsStoreTest, FileLivesUnderTheConfigHome) {
    EXPECT_EQ(SettingsStore::DefaultFilePath(), home.settingsFile().string());
    for (const testing::HomeCase& c : testing::HomeCases("relative/config")) {
        // Set before the path is asked for, since it is worked out from the variables at each
        // call.
        const testing::FolderVariable config("XDG_CONFIG_HOME", c.variableValue());
        const testing::FolderVariable homeFolder("HOME", c.homeValue());
        EXPECT_EQ(SettingsStore::DefaultFilePath(), c.expectedHome + "/.config/veskarin/settings.reg") << c.what;
    }
}

TEST_F(SettingsStoreTest, OpensOnlyAnExistingKeyAndCreatesNothing) {
    SettingsStore store;
    // Reading a file that does not exist is no error: it gives a snapshot in which no key is
    // found.
    EXPECT_FALSE(store.openKey(store.read()));
    EXPECT_FALSE(fs::exists(home.settingsFile().parent_path()));
    home.writeSettings("[software\\\\other]\n");
    EXPECT_FALSE(store.openKey(store.read()));
    // A failed openKey leaves the store without an open key, shown by the empty path.
    EXPECT_EQ(store.openKeyPath(), "");
    EXPECT_FALSE(store.valueExists(store.read(), "InstallPath"));
    home.writeSettings(InstalledSettings("\"0\"", "\"-1\""));
    // The same store succeeds now, as each read() looks at the file again and the earlier failures
    // leave no trace.
    ASSERT_TRUE(store.openKey(store.read()));
    EXPECT_EQ(store.openKeyPath(), "software\\veskarin");
}

// A snapshot answers from the file as it was read, however the file changes afterwards; the next
// snapshot sees the file as it is then.
TEST_F(SettingsStoreTest, EverySnapshotHoldsOneVersionOfTheFile) {
    home.writeSettings(InstalledSettings("\"0\"", "\"-1\""));
    SettingsStore store;
    const SettingsStore::Snapshot first = store.read();
    ASSERT_TRUE(store.openKey(first));
    // The left position turns from text into a number, so the second snapshot has the value but no
    // string for it.
    home.writeSettings(InstalledSettings("\"0\"", "dword:00000001"));
    const SettingsStore::Snapshot second = store.read();
    fs::remove(home.settingsFile());
    const SettingsStore::Snapshot none = store.read();

    // All lookups come after the file is gone, so the answers can come only from the snapshots.
    // The key was opened with the first one and serves the others too.
    EXPECT_EQ(store.readString(first, "LastLeftPos"), "-1");
    EXPECT_TRUE(store.valueExists(second, "LastLeftPos"));
    EXPECT_EQ(store.readString(second, "LastLeftPos"), std::nullopt);
    EXPECT_FALSE(store.valueExists(none, "LastLeftPos"));
    EXPECT_EQ(store.readString(none, "InstallPath"), std::nullopt);
    EXPECT_EQ(store.readString(first, "InstallPath"), "/opt/veskarin/bin");
}

TEST_F(SettingsStoreTest, WriteKeepsPermissionsAndFollowsALink) {
    const std::string original = "; mine\n" + InstalledSettings("\"0\"", "\"-1\"");
    const fs::path real = home.root() / "dotfiles" / "settings.reg";
    fs::create_directories(real.parent_path());
    fs::create_directories(home.settingsFile().parent_path());
    std::ofstream(real, std::ios::binary) << original;
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The settings path is now a link into another folder. A write that put a new file at this
    // path would replace the link and leave the real file with its old text.
    fs::create_symlink(real, home.settingsFile());

    SettingsStore store;
    ASSERT_TRUE(store.openKey(store.read()));
    ASSERT_TRUE(store.writeString("LastLeftPos", "250"));
    EXPECT_TRUE(fs::is_symlink(home.settingsFile()));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string expected = original;
    // The 4 is the length of "-1" with its quotes; rfind picks the last such text, which is the
    // left position.
    expected.replace(expected.rfind("\"-1\""), 4, "\"250\"");
    EXPECT_EQ(home.settingsText(), expected);
}

// A disk that fills up while the file is written: the old file must stay whole and no temporary file
// may be left behind.
TEST_F(SettingsStoreTest, FailedWriteLeavesTheOldFileWhole) {
    const std::string original =
        InstalledSettings("\"0\"", "\"-1\"") + "; padding that makes the file longer than the limit below\n";
    home.writeSettings(original);
    SettingsStore store;
    ASSERT_TRUE(store.openKey(store.read()));

    // Declared outside the block so that the result can be checked once the limit is gone. It
    // starts as true, so only a refused write can make it false.
    bool written = true;
    {
        // The content is far longer than 32 bytes, so the write cannot be completed.
        FileSizeLimit fullDisk(32);
        written = store.writeString("LastLeftPos", "250");
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(home.settingsText(), original);
    // The settings file must be the one entry in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.settingsFile().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsStoreTest, WritesOnlyExistingValuesOfAnOpenKey) {
    const std::string original = InstalledSettings("\"0\"", "\"-1\"");
    home.writeSettings(original);
    SettingsStore store;
    EXPECT_FALSE(store.writeString("LastLeftPos", "1"));  // the key is not open yet
    ASSERT_TRUE(store.openKey(store.read()));
    EXPECT_FALSE(store.writeString("Absent", "1"));
    // The value exists and the key is open, so the line feed is the only reason for this refusal.
    EXPECT_FALSE(store.writeString("LastLeftPos", "1\n"));
    EXPECT_EQ(home.settingsText(), original);
}

}  // namespace
}  // namespace veskarin
