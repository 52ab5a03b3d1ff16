/*
 * Checks that ReadFull, ReadSome, ReadFullAt and WriteAll move the right bytes through real
 * descriptors. In the pipe tests the test's own thread blocks in the call under test while a
 * helper thread first signals it and then moves data at the other end, so a call that gave up on
 * EINTR would fail the expectations. The write end has to be closed before a reader can see the
 * end of the data, and the helper is joined before its results are compared. The last test reads a
 * ten-byte file at offsets and gives each function the descriptor -1.
 */
#include "core/posix_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "test_support.h"

namespace veskarin {
namespace {

// A signal handler may touch little beyond lock-free atomics. The count outlives a test, so SetUp
// puts it back to 0.
std::atomic<int> signalsTaken{0};
void TakeSignal(int) { signalsTaken.fetch_add(1); }

// A pipe, and SIGUSR1 caught without SA_RESTART, so that the signal breaks off a blocked read or
// write with EINTR as it would in a program with its own handlers.
class PosixIoThroughAPipe : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(ends_), 0);
        struct sigaction action {};
        action.sa_handler = TakeSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous_), 0);
        signalsTaken = 0;
    }
    void TearDown() override {
        ::sigaction(SIGUSR1, &previous_, nullptr);
        closeEnd(ends_[0]);
        closeEnd(ends_[1]);
    }
    // The -1 marks an end as closed, so TearDown does not close again an end that a test has
    // closed; by then its number could belong to another descriptor.
    static void closeEnd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // Waits until `thread` has surely blocked in its call, then interrupts it.
    static void InterruptLater(pthread_t thread) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::pthread_kill(thread, SIGUSR1);
        // Gives the handler time to run and the call time to start again before the caller moves
        // any bytes.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    int ends_[2] = {-1, -1};
    struct sigaction previous_ {};
};

TEST_F(PosixIoThroughAPipe, AReadInterruptedWhileItWaitsGoesOnUntilTheRangeIsFull) {
    const std::string pieces[] = {"first ", "second ", "third"};
    const pthread_t reader = ::pthread_self();
    std::thread slowWriter([&] {
        for (const std::string& piece : pieces) {
            InterruptLater(reader);
            EXPECT_EQ(::write(ends_[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        }
        // The second ReadFull asks for 32 bytes and gets fewer, so only this close lets it return.
        closeEnd(ends_[1]);
    });
    std::string got(32, '\0');
    const ReadRange firstTwo = ReadFull(ends_[0], got.data(), 12);  // "first second", over two writes
    std::string rest(32, '\0');
    // Gets the space left over from "second " and the 5 bytes of "third", 6 in all.
    const ReadRange partAtTheEnd = ReadFull(ends_[0], rest.data(), rest.size());
    char after;
    const ssize_t atTheEnd = ReadSome(ends_[0], &after, 1);
    slowWriter.join();

    EXPECT_FALSE(firstTwo.failed);
    EXPECT_EQ(got.substr(0, firstTwo.length), "first second");
    EXPECT_FALSE(partAtTheEnd.failed);
    EXPECT_EQ(rest.substr(0, partAtTheEnd.length), " third");
    EXPECT_EQ(atTheEnd, 0);
    EXPECT_EQ(signalsTaken, 3);
}

TEST_F(PosixIoThroughAPipe, AReadOfSomeInterruptedWhileItWaitsGetsTheBytesThatCome) {
    const pthread_t reader = ::pthread_self();
    std::thread slowWriter([&] {
        InterruptLater(reader);
        EXPECT_EQ(::write(ends_[1], "late", 4), 4);
    });
    char got[16];
    // Returns 4 of the 16 bytes asked for although the write end is still open; ReadFull would
    // wait for the rest.
    const ssize_t count = ReadSome(ends_[0], got, sizeof got);
    slowWriter.join();

    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::string(got, 4), "late");
    EXPECT_EQ(signalsTaken, 1);
}

TEST_F(PosixIoThroughAPipe, AWriteInterruptedWhileThePipeIsFullWritesEveryByte) {
    // The pipe is full before the write starts, so its first call waits with nothing written and the
    // signal ends it with EINTR; later signals end calls that wrote a part, with a short count.
    std::size_t filled = 0;
    // Without O_NONBLOCK the filling loop would block on the full pipe instead of ending with -1.
    // The flag is cleared again below so that WriteAll does wait.
    ASSERT_EQ(::fcntl(ends_[1], F_SETFL, O_NONBLOCK), 0);
    const char filler[4096] = {};
    for (ssize_t put; (put = ::write(ends_[1], filler, sizeof filler)) > 0;) filled += static_cast<std::size_t>(put);
    ASSERT_EQ(::fcntl(ends_[1], F_SETFL, 0), 0);
    std::string sent(1 << 20, '\0');
    // The pattern repeats every 251 bytes, which divides no power of two, so a lost or doubled
    // block of 4096 bytes would shift it and show up in the comparison.
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 % 251);
    const pthread_t writer = ::pthread_self();
    std::string received;
    std::thread slowReader([&] {
        char piece[64 * 1024];
        for (;;) {
            InterruptLater(writer);
            const ssize_t got = ReadSome(ends_[0], piece, sizeof piece);
            if (got <= 0) break;
            received.append(piece, static_cast<std::size_t>(got));
        }
    });
    const bool written = WriteAll(ends_[1], sent);
    // The reader's loop ends only when ReadSome gives 0, so this must come before the join.
    closeEnd(ends_[1]);
    slowReader.join();

    EXPECT_TRUE(written);
    // Checked first because compare throws when its start lies beyond the end of the string.
    ASSERT_EQ(received.size(), filled + sent.size());
    EXPECT_TRUE(received.compare(filled, sent.size(), sent) == 0);
    EXPECT_GT(signalsTaken, 1);
}

TEST(PosixIo, ReadsARangeAtAnOffsetUpToTheEndOfTheFile) {
    testing::TempDir dir;
    const std::string path = dir.file("ten");
    testing::WriteFile(path, "0123456789");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct RangeCase {
        std::size_t size;
        off_t offset;
        std::string expected;  // shorter than `size` only at the end of the file
    } const cases[] = {{4, 2, "2345"}, {8, 6, "6789"}, {3, 10, ""}, {0, 0, ""}};
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string into(c.size, '\0');
        const ReadRange range = ReadFullAt(fd, into.data(), c.size, c.offset);
        EXPECT_FALSE(range.failed);
        EXPECT_EQ(into.substr(0, range.length), c.expected);
    }
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 0) << "the descriptor's own position stays";
    ::close(fd);

    char byte;
    EXPECT_TRUE(ReadFullAt(-1, &byte, 1, 0).failed);
    EXPECT_TRUE(ReadFull(-1, &byte, 1).failed);
    EXPECT_EQ(ReadSome(-1, &byte, 1), -1);
    EXPECT_FALSE(WriteAll(-1, "x"));
}

}  // namespace
}  // namespace veskarin
