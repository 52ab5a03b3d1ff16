/*
 * Tests the atomic file writer against real files in a temporary folder: content appears only at
 * commit, and failed or abandoned writes keep the old file and leave no stray one. Some tests swap
 * in replacement system calls to imitate a limited file system or to record the order of flushes.
 * The umask counter and the flush records are globals, so each test that reads them resets them
 * first.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cerrno>

#include "core/atomic_file.h"
#include "test_support.h"

// Every umask call of this program comes here first: reading the umask must not set it, not even for
// a moment, since the windows' other threads create files meanwhile.
std::atomic<int> umaskCalls{0};
// Defined in the program itself, this takes the place of the C library's function; the raw system
// call still does the real work, so the mask truly changes.
extern "C" mode_t umask(mode_t mask) {
    ++umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace veskarin {
namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    // Declared before the target path, whose initialiser asks the folder for it.
    testing::TempDir dir;
    const std::string target = dir.file("letter.etx");
    using Names = std::vector<std::string>;
};

TEST_F(AtomicFileTest, CommitReplacesTheTargetWhole) {
    testing::WriteFile(target, "an old and longer content");
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new "));
    ASSERT_TRUE(file.write("content"));
    EXPECT_EQ(testing::ReadFile(target), "an old and longer content") << "nothing shows before commit";
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(testing::ReadFile(target), "new content");
    // A leftover temporary file would appear as a second entry.
    EXPECT_EQ(dir.entries(), Names{"letter.etx"});
}

TEST_F(AtomicFileTest, UncommittedWritesLeaveNothingBehind) {
    testing::WriteFile(target, "old");
    {
        AtomicFile discarded(target);
        ASSERT_TRUE(discarded.open());
        ASSERT_TRUE(discarded.write("new"));
        discarded.discard();
        // Once discarded, a file cannot be committed after all.
        EXPECT_FALSE(discarded.commit());
    }
    {
        // Neither committed nor discarded: the end of the block destroys it, and the checks below
        // expect the temporary file to be gone.
        AtomicFile forgotten(target);
        ASSERT_TRUE(forgotten.open());
        ASSERT_TRUE(forgotten.write("new"));
        EXPECT_EQ(dir.entries().size(), 2u) << "the temporary file sits beside the target";
    }
    EXPECT_EQ(testing::ReadFile(target), "old");
    EXPECT_EQ(dir.entries(), Names{"letter.etx"});
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    testing::WriteFile(target, "old");
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    {
        // The limit holds for this block only. Writing 4096 bytes against a limit of 1024 must
        // fail, and the later short write must fail even though the limit is lifted.
        const testing::FileSizeLimit diskNearlyFull(1024);
        EXPECT_FALSE(file.write(std::string(4096, '7')));
    }
    EXPECT_FALSE(file.write("more")) << "a writer that failed stays failed";
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(testing::ReadFile(target), "old");
    EXPECT_EQ(dir.entries(), Names{"letter.etx"});
}

TEST_F(AtomicFileTest, CannotWriteIntoAMissingFolder) {
    AtomicFile file(dir.file("missing/letter.etx"));
    EXPECT_FALSE(file.open());
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(AtomicFile("").open());
}

TEST_F(AtomicFileTest, KeepsAnExistingTargetWhenToldNotToReplaceIt) {
    testing::WriteFile(target, "old");
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new"));
    EXPECT_FALSE(file.commit(AtomicFile::Replace::No));
    // Checked straight after the commit, before another call can change errno.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(testing::ReadFile(target), "old");
    EXPECT_EQ(dir.entries(), Names{"letter.etx"});
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
    testing::WriteFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(testing::ModeOf(target), 0640u);

    // The target has mode 0640 by now, so 0600 shows that owner-only wins over keeping the old
    // permissions.
    ASSERT_TRUE(WriteFileAtomically(target, "secret", AtomicFile::Permissions::OwnerOnly));
    EXPECT_EQ(testing::ModeOf(target), 0600u);

    // With this mask a new file asked for with 0666 ends as 0640: the group loses write and others
    // lose everything.
    const mode_t previous = ::umask(027);
    // The call just above was counted too, so the counter starts again from zero here.
    umaskCalls = 0;
    const bool written = WriteFileAtomically(dir.file("fresh.txt"), "x");
    // Copied before the old mask is restored, since that call would add one.
    const int callsWhileWriting = umaskCalls;
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(testing::ModeOf(dir.file("fresh.txt")), 0640u) << "a new file follows the umask";
    EXPECT_EQ(callsWhileWriting, 0) << "the umask is read without being set";
}

// Written in place, a FIFO whose reader has gone fails the write; the program goes on.
TEST_F(AtomicFileTest, AFifoWhoseReaderWentFailsTheWriteWithoutEndingTheProgram) {
    const std::string fifo = dir.file("t.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening without blocking lets the reader open before there is a writer; with the reader
    // present, the writer's open can succeed.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    AtomicFile file(fifo);
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.writesInPlace());
    ::close(reader);
    EXPECT_FALSE(file.write("into nowhere"));
    EXPECT_EQ(errno, EPIPE);
    // By default SIGPIPE ends the process. A signal merely blocked during the write would stay
    // pending and strike once unblocked, so none may be left.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no signal left pending";
    EXPECT_FALSE(file.commit());
}

// A FUSE mount (and some NFS servers) refuse to rename without replacing; a hard link never
// replaces either.
int RenameAsOnFuse(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    // Refuses only the no-replace flag, with the error a file system gives for a flag it does not
    // support; other renames go to the real call.
    if (flags & RENAME_NOREPLACE) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}

TEST_F(AtomicFileTest, WithoutReplacingWorksWhereTheFileSystemCannotRenameSoAsOnFuse) {
    const testing::SystemCallsReplaced fuse({RenameAsOnFuse, ::fsync});
    {
        AtomicFile file(target);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new"));
        EXPECT_TRUE(file.commit(AtomicFile::Replace::No));
        EXPECT_EQ(testing::ReadFile(target), "new");
        EXPECT_EQ(dir.entries(), Names{"letter.etx"});
    }
    // The target still exists from the block above, and is rewritten after this file was opened
    // and filled, so the commit itself must notice it and refuse.
    AtomicFile late(target);
    ASSERT_TRUE(late.open());
    ASSERT_TRUE(late.write("newer"));
    testing::WriteFile(target, "appeared meanwhile");
    EXPECT_FALSE(late.commit(AtomicFile::Replace::No));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(testing::ReadFile(target), "appeared meanwhile");
    EXPECT_EQ(dir.entries(), Names{"letter.etx"});
}

// One flush as seen at the moment of the call: what was flushed, and what the target held just
// then.
struct Flush {
    bool ofAFolder;
    ino_t inode;
    std::string targetContent;
};
std::vector<Flush> flushes;
std::string watchedTarget;

// Stands in for fsync: it records the state before passing the call on, so the order of rename and
// flush can be read from the target's content.
int RecordFlush(int fd) {
    struct stat info {};
    ::fstat(fd, &info);
    struct stat target {};
    const bool exists = ::stat(watchedTarget.c_str(), &target) == 0;
    // A target that does not exist yet is recorded as empty text.
    flushes.push_back({S_ISDIR(info.st_mode), info.st_ino, exists ? testing::ReadFile(watchedTarget) : ""});
    return ::fsync(fd);
}

TEST_F(AtomicFileTest, FlushesTheFolderOnceTheFileIsInPlace) {
    testing::WriteFile(target, "old");
    watchedTarget = target;
    flushes.clear();
    {
        // Only the flush is replaced; the rename stays the one in use.
        const testing::SystemCallsReplaced watched({AtomicFileSystem().renameat2, RecordFlush});
        ASSERT_TRUE(WriteFileAtomically(target, "new"));
    }
    struct stat folder {};
    ASSERT_EQ(::stat(dir.path().c_str(), &folder), 0);
    // Exactly two are expected: the temporary file before the rename, then the folder, whose flush
    // makes the new name durable.
    ASSERT_EQ(flushes.size(), 2u);
    EXPECT_FALSE(flushes[0].ofAFolder) << "the file's bytes first";
    EXPECT_TRUE(flushes[1].ofAFolder);
    // The inode proves that it was the target's own folder, not just some folder.
    EXPECT_EQ(flushes[1].inode, folder.st_ino);
    EXPECT_EQ(flushes[1].targetContent, "new") << "after the rename";
}

}  // namespace
}  // namespace veskarin
