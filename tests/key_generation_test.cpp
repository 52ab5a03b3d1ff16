/*
 * Checks new keys from the drawing of codes to the file on disk. GenerateKey must give distinct
 * codes within the range and report its rows in order, and RenderKeyFile must turn them into bytes
 * that ParseKeyFile reads back unchanged. The WriteKeyFile tests compare the folder's content
 * afterwards, so that a failure can neither damage an old file nor leave another one behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/key_generation.h"
#include "core/key_table.h"
#include "core/messages.h"
#include "test_support.h"

namespace veskarin {
namespace {

TEST(GenerateKey, Gives7910DistinctCodesFrom1000To9998RowByRow) {
    std::vector<int> rowsReported;
    const KeyCodes codes = GenerateKey([&](int row) { rowsReported.push_back(row); });
    // The set drops duplicates, so a full size proves the codes distinct; being sorted, it has the
    // lowest code first and the highest last.
    const std::set<std::uint16_t> distinct(codes.begin(), codes.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kCellCount));
    EXPECT_GE(*distinct.begin(), 1000);
    EXPECT_LE(*distinct.rbegin(), 9998);
    // Stops here on a wrong count, because the loop below indexes by row. Rows are reported from
    // 1, so row 1 is at index 0.
    ASSERT_EQ(rowsReported.size(), static_cast<std::size_t>(kRowCount));
    for (int row = 1; row <= kRowCount; ++row) EXPECT_EQ(rowsReported[row - 1], row);
}

// A generator that started from the same seed on each call would fail here.
TEST(GenerateKey, NeverDrawsTheSameKeyTwice) { EXPECT_NE(GenerateKey(), GenerateKey()); }

TEST(DrawUniqueCode, DrawsUntilItMeetsTheOneCodeLeft) {
    detail::UsedCodes used;
    for (int code = kLowestNewCode; code <= kHighestNewCode; ++code) used.set(code);
    // With one code free the result is certain although the draws are random. The function must
    // also mark that code as used itself.
    used.reset(5555);
    EXPECT_EQ(detail::DrawUniqueCode(used), 5555);
    EXPECT_TRUE(used.test(5555));
}

TEST(RenderKeyFile, WritesTheHeaderAndFourDigitsPerCodeAndNothingElse) {
    const KeyCodes codes = GenerateKey();
    const std::string bytes = RenderKeyFile(codes);
    // 4 + 4 * 7910 = 31644 bytes, which leaves no room for a line break at the end.
    EXPECT_EQ(bytes.size(), 4u + 4u * kCellCount);
    EXPECT_EQ(bytes.substr(0, 4), "0114");
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; }));
    const auto key = ParseKeyFile(bytes, KeyUse::Encoding);
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(key->codes, codes);
    EXPECT_EQ(key->codeWidth, 4);
    EXPECT_EQ(key->version, "01");
}

class WriteKeyFileTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    const KeyCodes codes = GenerateKey();
};

TEST_F(WriteKeyFileTest, WritesAFileForItsOwnerAlone) {
    // With no mask, mode 0600 can only come from the writer itself. The mask belongs to the whole
    // process, so it is restored before an assertion can leave the test.
    const mode_t previous = ::umask(0);
    const Failure failure = WriteKeyFile(dir.file("new.key"), codes);
    ::umask(previous);
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(testing::ModeOf(dir.file("new.key")), 0600u);
    EXPECT_EQ(testing::ReadFile(dir.file("new.key")), RenderKeyFile(codes));
    // No temporary file may remain beside the key.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"new.key"});
}

TEST_F(WriteKeyFileTest, ReplacesAnExistingFileOnlyWhenAllowed) {
    testing::WriteFile(dir.file("old.key"), "kept");
    EXPECT_EQ(WriteKeyFile(dir.file("old.key"), codes, AtomicFile::Replace::No), messages::kCannotCreateKeyFile);
    EXPECT_EQ(testing::ReadFile(dir.file("old.key")), "kept");
    EXPECT_FALSE(WriteKeyFile(dir.file("old.key"), codes, AtomicFile::Replace::Yes));
    EXPECT_EQ(testing::ReadFile(dir.file("old.key")), RenderKeyFile(codes));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.key"});
}

TEST_F(WriteKeyFileTest, CannotCreateAFileInAMissingFolder) {
    EXPECT_EQ(WriteKeyFile(dir.file("missing/new.key"), codes), messages::kCannotCreateKeyFile);
}

TEST_F(WriteKeyFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    testing::WriteFile(dir.file("old.key"), "kept");
    Failure failure;
    {
        // The key needs 31644 bytes, so the write fails partway. The limit lasts only to the end
        // of the block, before the checks run.
        const testing::FileSizeLimit diskNearlyFull(1024);
        failure = WriteKeyFile(dir.file("old.key"), codes);
    }
    EXPECT_EQ(failure, messages::kCannotWriteKeyFile);
    EXPECT_EQ(testing::ReadFile(dir.file("old.key")), "kept");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.key"});
}

}  // namespace
}  // namespace veskarin
