/*
 * Saves a name through LastKeyFile and compares the raw bytes on disk, or puts raw bytes on disk
 * and reads them through it. The format is the name followed by one line feed, and reading gives
 * std::nullopt for whatever does not fit it. A LastKeyFile made without a path works on the
 * default path, which the fixture places in a temporary folder. The later tests take rights away
 * or let two threads save at once, to show that a save replaces the whole name or leaves the old
 * one.
 */
#include "settings/last_key_file.h"

#include "support/settings_home.h"
#include "test_support.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace veskarin {
namespace {

namespace fs = std::filesystem;
using testing::ModeOf;
using testing::ReadFile;
using testing::WriteFile;

// A full name of that many bytes.
std::string NameOfLength(std::size_t length) {
    // NameOfLength(3) gives "/kk". The length must be at least 1, as front() of an empty string is
    // undefined.
    std::string name(length, 'k');
    name.front() = '/';
    return name;
}

class LastKeyFileTest : public ::testing::Test {
protected:
    // The order of these members matters: home is built from folder's path, and path from home.
    testing::TempDir folder;
    testing::StateHome home{fs::path(folder.path()) / "state"};
    std::string path = home.lastKeyFile().string();

    // Puts bytes on disk without LastKeyFile, so a test can store what write() would refuse. The
    // folders are made here because no write() has made them yet.
    void writeStateFile(const std::string& bytes) const {
        fs::create_directories(home.lastKeyFile().parent_path());
        WriteFile(path, bytes);
    }
};

// Without a usable state home, the home folder's .local/state; without a HOME, the account's home.
TEST_F(LastKeyFileTest, LivesUnderTheStateHome) {
    EXPECT_EQ(LastKeyFile::DefaultFilePath(), path);
    for (const testing::HomeCase& c : testing::HomeCases("relative/state")) {
        // Both variables must be in place before the path is asked for. It is worked out anew at
        // each call, so one process can go through all the cases.
        const testing::FolderVariable state("XDG_STATE_HOME", c.variableValue());
        const testing::FolderVariable homeFolder("HOME", c.homeValue());
        EXPECT_EQ(LastKeyFile::DefaultFilePath(), c.expectedHome + "/.local/state/veskarin/last-key") << c.what;
    }
}

// The name's bytes, as the system has them, whatever they are: not UTF-8, with spaces, a line feed
// inside or at its end.
TEST_F(LastKeyFileTest, ANameComesBackByteForByte) {
    const LastKeyFile file;
    // PATH_MAX - 1 bytes is the longest name accepted. The name that ends in a line feed is stored
    // with two of them, so reading may take off just one.
    for (const std::string& name : {std::string("/home/ann/keys/ann.key"), std::string("/home/ann/l\xe9tter \xff.key"),
                                    std::string("/home/ann/two\nlines.key"),
                                    std::string("/home/ann/ends in a line feed\n"), NameOfLength(PATH_MAX - 1)}) {
        ASSERT_TRUE(file.write(name));
        EXPECT_EQ(ReadFile(path), name + "\n");
        EXPECT_EQ(file.read(), name);
    }
}

// The state home and its veskarin folder are made when missing, readable by the user alone.
TEST_F(LastKeyFileTest, MakesTheMissingFoldersForTheUserAlone) {
    // If the folder were already there, the modes below would say nothing about what write()
    // creates.
    ASSERT_FALSE(fs::exists(home.root()));
    ASSERT_TRUE(LastKeyFile().write("/k.key"));
    EXPECT_EQ(ModeOf(home.root().string()) & 07777, 0700u);
    EXPECT_EQ(ModeOf(home.lastKeyFile().parent_path().string()) & 07777, 0700u);
    EXPECT_EQ(LastKeyFile().read(), "/k.key");
}

TEST_F(LastKeyFileTest, RemembersNothingFromAFileThatIsNotAName) {
    EXPECT_EQ(LastKeyFile().read(), std::nullopt) << "no file";
    // Starts with a slash and ends with a line feed like a good file, so its length, one byte over
    // the longest accepted name, is all that is wrong with it.
    std::string tooLong = NameOfLength(PATH_MAX);
    tooLong.push_back('\n');
    // The lengths 9 and 16 are given because a string made from a plain literal would end at its
    // first null byte. "/no/line/feed.key" is a full path and still refused: the closing line feed
    // is part of the format.
    for (const std::string& content :
         {std::string(), std::string("\n"), std::string("keys/relative.key\n"), std::string("/no/line/feed.key"),
          std::string("/a\0b.key\n", 9), std::string("\x89PNG\r\n\x1a\n"),
          std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), tooLong}) {
        writeStateFile(content);
        EXPECT_EQ(LastKeyFile().read(), std::nullopt) << content;
    }
    // A folder can be opened for reading on Linux and fails only at the read itself, so this takes
    // another way to failure than a missing file.
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_EQ(LastKeyFile().read(), std::nullopt) << "a folder";
}

TEST_F(LastKeyFileTest, AnUnreadableFileRemembersNothing) {
    // The content is a good name, so an empty answer can come only from the missing read
    // permission.
    writeStateFile("/k.key\n");
    ::chmod(path.c_str(), 0);
    const testing::PermissionsBindRoot bound;  // as root reads every file
    EXPECT_EQ(LastKeyFile().read(), std::nullopt);
}

TEST_F(LastKeyFileTest, KeepsOnlyFullNames) {
    const LastKeyFile file;
    // Gives the refused writes below something to damage: a refusal must leave the earlier name on
    // disk, not an emptied file.
    ASSERT_TRUE(file.write("/k.key"));
    for (const std::string& name :
         {std::string(), std::string("k.key"), std::string("/a\0b.key", 8), NameOfLength(PATH_MAX)}) {
        EXPECT_FALSE(file.write(name)) << name;
    }
    EXPECT_EQ(ReadFile(path), "/k.key\n");
}

// Remembering never fails loudly; the name remembered before stays whole and nothing is left behind.
TEST_F(LastKeyFileTest, AStateFolderThatCannotBeWrittenKeepsTheOldName) {
    const LastKeyFile file;
    // The first write also makes the folder whose write permission is then taken away.
    ASSERT_TRUE(file.write("/old.key"));
    const std::string veskarinFolder = home.lastKeyFile().parent_path().string();
    ::chmod(veskarinFolder.c_str(), 0555);
    {
        const testing::PermissionsBindRoot bound;  // as root writes everywhere
        EXPECT_FALSE(file.write("/new.key"));
    }
    ::chmod(veskarinFolder.c_str(), 0700);
    EXPECT_EQ(file.read(), "/old.key");
    EXPECT_EQ(fs::directory_iterator(veskarinFolder)->path().filename(), "last-key");
    EXPECT_EQ(std::distance(fs::directory_iterator(veskarinFolder), fs::directory_iterator()), 1);

    // Here a plain file stands where a folder is needed. That stops the write whatever the user's
    // rights, so it needs no guard for root.
    WriteFile(folder.file("a file"), "");
    EXPECT_FALSE(LastKeyFile(folder.file("a file") + "/veskarin/last-key").write("/new.key"))
        << "a state home that is a file";
}

// Two programs saving at once: the file holds one whole name at every moment.
TEST_F(LastKeyFileTest, TwoSavingAtOnceLeaveOneWholeName) {
    // 300 bytes against 6: a mix of the two, or the short name with the tail of the long one
    // behind it, equals neither.
    const std::string first = NameOfLength(300);
    const std::string second = "/b.key";
    const LastKeyFile file;
    // A name must be there before the first read, or an early read would find none and count as a
    // broken one.
    ASSERT_TRUE(file.write(second));
    // Counts the threads still saving; the reading loop below runs until it is 0.
    std::atomic<int> savers = 2;
    const auto save = [&](const std::string& name) {
        for (int i = 0; i < 200; ++i) EXPECT_TRUE(file.write(name));
        --savers;
    };
    std::thread one(save, first);
    std::thread other(save, second);
    std::set<std::string> seen;
    bool whole = true;
    // Stops at the first broken read but still reaches the joins: destroying a std::thread that
    // was not joined ends the program.
    while (savers > 0 && whole) {
        const auto name = file.read();
        whole = name && (*name == first || *name == second);
        if (whole) seen.insert(*name);
    }
    one.join();
    other.join();
    EXPECT_TRUE(whole) << "a read found no whole name";
    // The second name was on disk from the start, so finding the first one too shows that reads
    // took place while the threads were saving.
    EXPECT_EQ(seen.size(), 2u) << "the reads never met a save";
    const auto last = file.read();
    EXPECT_TRUE(last == first || last == second);
    EXPECT_EQ(std::distance(fs::directory_iterator(home.lastKeyFile().parent_path()), fs::directory_iterator()), 1)
        << "a temporary file was left behind";
}

}  // namespace
}  // namespace veskarin
