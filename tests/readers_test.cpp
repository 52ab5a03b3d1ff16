// The readers of named files take ordinary files only: a FIFO, a device, a socket or a folder is
// refused at once with the reader's own sentence, never waited on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>

#include "core/key_table.h"
#include "core/loaded_key.h"
#include "core/messages.h"
#include "core/text_file.h"
#include "test_support.h"

namespace veskarin {
namespace {

// One row for each reader. Their results have different types, so failureOf reduces each to a
// plain string that a single test can compare with the sentence.
struct Reader {
    const char* name;
    std::function<std::string(const std::string& fileName)> failureOf;  // empty when it read
    std::string_view sentence;
};

const Reader kReaders[] = {
    {"ReadUpToEndMark",
     [](const std::string& name) {
         const auto read = ReadUpToEndMark(name);
         return read.ok() ? std::string() : std::string(read.failure());
     },
     messages::kCannotOpenFile},
    {"EndMarkReader",
     [](const std::string& name) {
         // Only opened() is asked here and the row supplies the sentence itself, so this row shows
         // whether the reader refused, not what it would say.
         EndMarkReader reader(name);
         return reader.opened() ? std::string() : std::string(messages::kCannotOpenFile);
     },
     messages::kCannotOpenFile},
    {"LoadKeyFile",
     [](const std::string& name) {
         const auto key = LoadKeyFile(name, KeyUse::Decoding);
         return key.ok() ? std::string() : std::string(key.failure());
     },
     messages::kKeyFileNotFound},
    {"LoadKeyAndIdentity",
     [](const std::string& name) {
         const auto loaded = LoadKeyAndIdentity(name, KeyUse::Decoding);
         return loaded.ok() ? std::string() : std::string(loaded.failure());
     },
     messages::kKeyFileNotFound},
};

class ReaderTest : public ::testing::TestWithParam<Reader> {
protected:
    testing::TempDir dir;
};

// bind creates the socket's entry in the folder, and the entry stays after the descriptor is
// closed.
void MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and at most size - 1 bytes are copied, so the path always ends in
    // a null.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST_P(ReaderTest, RefusesWhatIsNoOrdinaryFileWithoutWaiting) {
    const std::string fifo = dir.file("t.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    MakeSocket(dir.file("t.socket"));
    // /dev/null would open at once and read as empty, so refusing it takes a look at the kind of
    // file and not just a failed open.
    for (const std::string& name : {fifo, std::string("/dev/null"), dir.file("t.socket"), dir.path()}) {
        SCOPED_TRACE(name);
        // The reader runs on its own thread so that its wait can be timed. Without launch::async
        // it could be deferred until get(), and wait_for would then never report a timeout.
        auto reading = std::async(std::launch::async, [&] { return GetParam().failureOf(name); });
        if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            // Opening a FIFO for reading blocks until a writer opens it. The open below is that
            // writer; without it get() would hang and the failure would never be reported.
            // O_NONBLOCK keeps this open from waiting in its turn.
            ADD_FAILURE() << "the reader waits for a writer";
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets it go
        }
        EXPECT_EQ(reading.get(), GetParam().sentence);
    }
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Readers, ReaderTest, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard input stands in for the duration of a test.
class StandardInputFrom {
public:
    // The duplicate is taken in the initializer, before dup2 in the body replaces descriptor 0;
    // the destructor needs it to put the old input back.
    explicit StandardInputFrom(const std::string& path) : saved_(::dup(STDIN_FILENO)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
    }
    ~StandardInputFrom() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
};

// A window loads the file literally named "-", never standard input.
TEST(DashTest, IsAFileForTheWindows) {
    testing::TempDir dir;
    testing::WriteFile(dir.file("-"), "the file named dash");
    testing::WriteFile(dir.file("input"), "standard input");
    // Holds a different text from the file "-", so reading the wrong one shows in the result.
    // Declared after `dir`, it gives standard input back before the folder goes.
    const StandardInputFrom input(dir.file("input"));
    const std::string previous = std::filesystem::current_path();
    // "-" is a relative name, so it means the file in `dir` only while that is the working
    // directory. The old one is restored before the assertions, which may leave the test early.
    std::filesystem::current_path(dir.path());

    const auto read = ReadUpToEndMark("-");
    std::filesystem::current_path(previous);

    ASSERT_TRUE(read.ok()) << read.failure();
    EXPECT_EQ(read.value(), "the file named dash");
}

}  // namespace
}  // namespace veskarin
