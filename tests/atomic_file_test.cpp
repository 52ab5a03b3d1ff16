#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "core/atomic_file.h"
#include "test_support.h"

namespace veskarin {
namespace {

class AtomicFileTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(dir.entries(), Names{"letter.etx"});
}

TEST_F(AtomicFileTest, UncommittedWritesLeaveNothingBehind) {
    testing::WriteFile(target, "old");
    {
        AtomicFile discarded(target);
        ASSERT_TRUE(discarded.open());
        ASSERT_TRUE(discarded.write("new"));
        discarded.discard();
        EXPECT_FALSE(discarded.commit());
    }
    {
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
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(testing::ReadFile(target), "old");
    EXPECT_EQ(dir.entries(), Names{"letter.etx"});
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
    testing::WriteFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(testing::ModeOf(target), 0640u);

    ASSERT_TRUE(WriteFileAtomically(target, "secret", AtomicFile::Permissions::OwnerOnly));
    EXPECT_EQ(testing::ModeOf(target), 0600u);

    const mode_t previous = ::umask(027);
    const bool written = WriteFileAtomically(dir.file("fresh.txt"), "x");
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(testing::ModeOf(dir.file("fresh.txt")), 0640u) << "a new file follows the umask";
}

}  // namespace
}  // namespace veskarin
