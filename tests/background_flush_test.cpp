// The command line's output file flushed to the disk in the background while a run writes it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/background_flush.h"
#include "cli/output.h"
#include "test_support.h"

namespace veskarin {
namespace {

// The flushes of regular files (not of folders) as the writer asks for them: the file's size at
// each; the first `failures` of them fail as a disk that lost the bytes would.
std::mutex seen;
std::vector<off_t> flushedSizes;
int failures = 0;

int WatchedFlush(int fd) {
    struct stat info {};
    ::fstat(fd, &info);
    if (S_ISREG(info.st_mode)) {
        const std::lock_guard lock(seen);
        flushedSizes.push_back(info.st_size);
        if (failures > 0) {
            --failures;
            errno = EIO;
            return -1;
        }
    }
    return ::fsync(fd);
}

std::size_t FlushesSoFar() {
    const std::lock_guard lock(seen);
    return flushedSizes.size();
}

// Waits, up to a long while for a loaded machine, until the background thread has flushed `count` times.
bool FlushedAtLeast(std::size_t count) {
    for (int i = 0; i < 5000 && FlushesSoFar() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return FlushesSoFar() >= count;
}

class BackgroundFlushTest : public ::testing::Test {
protected:
    BackgroundFlushTest() {
        flushedSizes.clear();
        failures = 0;
    }
    testing::TempDir dir;
    const std::string target = dir.file("text.txt");
    const testing::SystemCallsReplaced watched{{AtomicFileSystem().renameat2, WatchedFlush}};
};

TEST_F(BackgroundFlushTest, FlushesWhatIsWrittenAsItComes) {
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    {
        cli::BackgroundFlush flush(file, 1000);
        ASSERT_TRUE(file.write(std::string(600, 'a')));
        flush.written(600);
        ASSERT_TRUE(file.write(std::string(600, 'b')));
        flush.written(600);
        ASSERT_TRUE(FlushedAtLeast(1)) << "a flush once 1000 bytes have come";
        EXPECT_GE(flushedSizes.front(), 1000);
    }
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(testing::ReadFile(target), std::string(600, 'a') + std::string(600, 'b'));
}

TEST_F(BackgroundFlushTest, AFailedFlushFailsWhatFollowsAndKeepsTheOldFile) {
    testing::WriteFile(target, "the old text");
    failures = 1;
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    cli::BackgroundFlush flush(file, 1000);
    ASSERT_TRUE(file.write(std::string(2000, 'a')));
    flush.written(2000);
    ASSERT_TRUE(FlushedAtLeast(1));
    flush.stop();
    EXPECT_FALSE(file.write("more")) << "the kernel tells a lost write once: here";
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(testing::ReadFile(target), "the old text");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"text.txt"});
}

// A file the command line writes is flushed in the background (here once, when a flush's worth of
// bytes has come) and once more before it is renamed into place.
TEST_F(BackgroundFlushTest, TheCommandLinesOutputFileIsFlushedInTheBackground) {
    const std::string piece(1024 * 1024, '7');
    cli::FileOutput out(target);
    for (std::size_t written = 0; written <= cli::BackgroundFlush::kEveryBytes; written += piece.size()) {
        ASSERT_TRUE(out.write(piece));
    }
    ASSERT_TRUE(FlushedAtLeast(1));
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(FlushesSoFar(), 2u);
    EXPECT_EQ(flushedSizes.back(), static_cast<off_t>(cli::BackgroundFlush::kEveryBytes + piece.size()));
}

}  // namespace
}  // namespace veskarin
