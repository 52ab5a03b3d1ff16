// The files the windows write, as they stand on a real disk: links, a file made read-only, another
// user's file rewritten by root, a device, a FIFO, the longest name. Every save, the key creation and
// the settings rewrite at closing write the file behind a link and keep the link, write a device in
// place, refuse a file that may not be written and keep it; the files the windows read never make them
// wait.
#include <QDir>
#include <QLineEdit>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>

#include "core/key_table.h"
#include "imposed_fault.h"
#include "program_test.h"
#include "support/settings_home.h"

namespace veskarin::testing {
namespace {

constexpr uid_t kNobody = 65534;

mode_t KindOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

uid_t OwnerOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_uid;
}

void Link(const std::string& at, const std::string& to) {
    if (::symlink(to.c_str(), at.c_str()) != 0) throw std::runtime_error("no link " + at);
}

struct Kind {
    const char* name;
    // Makes `path` this kind of target, holding `old` where it holds bytes; gives the file behind it.
    std::string (*make)(const std::string& path, const std::string& old, const std::string& elsewhere);
    bool refused;              // the operation refuses with its sentence and keeps the target
    bool permissionsBindRoot;  // root writes as any user would
    bool longestName = false;  // written under a name of 255 bytes
};

std::string Ordinary(const std::string& path, const std::string& old, const std::string&) {
    WriteFile(path, old);
    return path;
}

// Kinds of a file that stands there; the settings are rewritten only so.
const Kind kKindsStanding[] = {
    {"Symlink",
     [](const std::string& path, const std::string& old, const std::string& elsewhere) {
         const std::string real = elsewhere + "/real";
         WriteFile(real, old);
         Link(path, real);
         return real;
     },
     false, false},
    {"ReadOnlyFile",
     [](const std::string& path, const std::string& old, const std::string&) {
         WriteFile(path, old);
         ::chmod(path.c_str(), 0400);
         return path;
     },
     true, true},
    {"OtherUsersFile",
     [](const std::string& path, const std::string& old, const std::string&) {
         WriteFile(path, old);
         if (::chown(path.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("no chown");
         return path;
     },
     false, false},
};

// Kinds only a name chosen in a dialog can be: the settings have one name, and stand there.
const Kind kKindsOfNewFiles[] = {
    {"DanglingLink",
     [](const std::string& path, const std::string&, const std::string& elsewhere) {
         Link(path, elsewhere + "/new");
         return elsewhere + "/new";
     },
     false, false},
    {"LongestName", Ordinary, false, false, true},
};

enum class Operation { EncoderSave, DecoderSave, KeyCreation, SettingsRewrite };

const char* OperationName(Operation operation) {
    switch (operation) {
        case Operation::EncoderSave: return "EncoderSave";
        case Operation::DecoderSave: return "DecoderSave";
        case Operation::KeyCreation: return "KeyCreation";
        case Operation::SettingsRewrite: return "SettingsRewrite";
    }
    return "";
}

class FileKindsTest : public ProgramTest, public ::testing::WithParamInterface<std::tuple<Kind, Operation>> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "another user's file and root's permissions need root";
        QDir().mkdir(sandbox.path("out"));
        QDir().mkdir(sandbox.path("elsewhere"));
    }
    const Kind& kind() const { return std::get<0>(GetParam()); }
    Operation operation() const { return std::get<1>(GetParam()); }

    std::string targetPath() const {
        if (operation() == Operation::SettingsRewrite) return sandbox.settingsFile().toStdString();
        // With the extension its dialog would add to a name without one.
        const std::string extension = operation() == Operation::KeyCreation   ? ".key"
                                      : operation() == Operation::EncoderSave ? ".etx"
                                                                              : ".txt";
        const std::string name = kind().longestName ? std::string(255 - extension.size(), 'n') : std::string("result");
        return sandbox.nativePath("out/" + QString::fromStdString(name + extension));
    }
    std::string oldBytes() {
        return operation() == Operation::SettingsRewrite ? settingsBytes() : std::string("what stood there");
    }

    // Writes the target as the operation does; gives the sentence shown.
    std::string perform(const std::string& target) {
        const QString path = QString::fromStdString(target);
        setProgram(operation() == Operation::DecoderSave ? Program::Decoder : Program::Encoder);
        start();
        window().show();
        window().move(300, 200);
        if (operation() == Operation::EncoderSave || operation() == Operation::DecoderSave) {
            runOn(kNoonText);
            desktop.answer(design().saveDialog, path);
        } else if (operation() == Operation::KeyCreation) {
            desktop.answer("dlgKeyFileName", path);
            click("bbnNewKey");
        }
        std::optional<PermissionsBindRoot> bound;
        if (kind().permissionsBindRoot) bound.emplace();
        switch (operation()) {
            case Operation::EncoderSave:
            case Operation::DecoderSave: click(design().save); break;
            case Operation::KeyCreation: click("bbnCreate", liveWindow("frmNewKey")); break;
            case Operation::SettingsRewrite: click("spbExit"); break;
        }
        return operation() == Operation::SettingsRewrite ? "" : sentence();
    }

    void expectWritten(const std::string& finalPath) {
        const std::string written = ReadFile(finalPath);
        switch (operation()) {
            case Operation::EncoderSave:
            case Operation::DecoderSave: EXPECT_EQ(written, result()); break;
            case Operation::KeyCreation: EXPECT_TRUE(LoadKeyFile(finalPath, KeyUse::Encoding).ok()); break;
            case Operation::SettingsRewrite: EXPECT_EQ(written, InstalledSettings("\"200\"", "\"300\"")); break;
        }
    }

    const char* refusal() const {
        if (operation() == Operation::SettingsRewrite) return "";  // given up quietly
        return operation() == Operation::KeyCreation ? "Unable to create a key file." : "Unable to save the file.";
    }
};

TEST_P(FileKindsTest, WritesTheFileBehindOrRefusesAndKeepsIt) {
    const std::string target = targetPath();
    const std::string old = oldBytes();
    ::unlink(target.c_str());
    const std::string finalPath = kind().make(target, old, sandbox.nativePath("elsewhere"));
    const uid_t owner = OwnerOf(finalPath);
    const std::string shown = perform(target);

    if (kind().refused) {
        EXPECT_EQ(shown, refusal());
        EXPECT_EQ(ReadFile(finalPath), old);
    } else {
        EXPECT_EQ(shown, "");
        expectWritten(finalPath);
        if (KindOf(finalPath) != 0 && owner != 0) {
            EXPECT_EQ(OwnerOf(finalPath), owner) << "the owner stays";
        }
    }
    if (finalPath != target) {
        EXPECT_EQ(KindOf(target), S_IFLNK) << "the link stays";
    }
    for (const std::string& folder : {std::string(QFileInfo(QString::fromStdString(target)).path().toStdString()),
                                      sandbox.nativePath("elsewhere")}) {
        EXPECT_EQ(HiddenEntries(QString::fromStdString(folder)), std::vector<std::string>());
    }
}

std::string NameOf(const ::testing::TestParamInfo<std::tuple<Kind, Operation>>& info) {
    return std::string(std::get<0>(info.param).name) + OperationName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Standing, FileKindsTest,
                         ::testing::Combine(::testing::ValuesIn(kKindsStanding),
                                            ::testing::Values(Operation::EncoderSave, Operation::DecoderSave,
                                                              Operation::KeyCreation, Operation::SettingsRewrite)),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(New, FileKindsTest,
                         ::testing::Combine(::testing::ValuesIn(kKindsOfNewFiles),
                                            ::testing::Values(Operation::EncoderSave, Operation::DecoderSave,
                                                              Operation::KeyCreation)),
                         NameOf);

// A device is written in place, as standard output is, and stays a device; a FIFO that no one reads
// is refused at once.
TEST_F(ProgramTest, SaveWritesIntoADeviceAndRefusesAFifoWithoutAReader) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device needs root";
    const std::string device = sandbox.nativePath("null");
    const std::string fifo = sandbox.nativePath("t.fifo");
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Program program : {Program::Encoder, Program::Decoder}) {
        SCOPED_TRACE(ProgramName(program));
        setProgram(program);
        start();
        window().show();
        runOn(kNoonText);
        desktop.answer(design().saveDialog, QString::fromStdString(device));
        click(design().save);
        EXPECT_EQ(sentence(), "");
        EXPECT_EQ(KindOf(device), S_IFCHR);

        desktop.answer(design().saveDialog, QString::fromStdString(fifo));
        click(design().save);
        EXPECT_EQ(sentence(), "Unable to save the file.");
        EXPECT_EQ(KindOf(fifo), S_IFIFO);
        EXPECT_EQ(HiddenEntries(sandbox.path(".")), std::vector<std::string>());
    }
}

// Opens the FIFO's other end should a reader still wait on it after a while, so that a test that
// finds the fault fails instead of waiting for ever.
class FifoWatch {
public:
    explicit FifoWatch(std::string fifo)
        : fifo_(std::move(fifo)), watcher_([this] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, std::chrono::seconds(10), [this] { return finished_; })) return;
              waited_ = true;
              // A reader may open it again and again.
              do {
                  ::close(::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK));
              } while (!done_.wait_for(lock, std::chrono::milliseconds(100), [this] { return finished_; }));
          }) {}
    ~FifoWatch() { stop(); }
    // True when something waited on the FIFO.
    bool stop() {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (watcher_.joinable()) watcher_.join();
        return waited_;
    }

private:
    std::string fifo_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> waited_{false};
    std::thread watcher_;
};

// A FIFO given to open, loaded as a text or a code, or standing where the settings are, is refused
// with the sentence of that read.
TEST_F(ProgramTest, AFifoNeverMakesAWindowWait) {
    const std::string fifo = sandbox.nativePath("t.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Program program : {Program::Encoder, Program::Decoder}) {
        SCOPED_TRACE(ProgramName(program));
        setProgram(program);
        {
            FifoWatch watch(fifo);
            start({QString::fromStdString(fifo)});
            EXPECT_FALSE(watch.stop()) << "waited on the FIFO named on the command line";
        }
        EXPECT_EQ(sentence(), "Unable to open the file.");

        const std::string settings = sandbox.settingsFile().toStdString();
        ASSERT_EQ(::unlink(settings.c_str()), 0);
        ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        {
            FifoWatch watch(settings);
            start();
            EXPECT_FALSE(watch.stop()) << "waited on the settings";
        }
        EXPECT_EQ(sentence(), "The application has not been installed properly.");
        EXPECT_EQ(KindOf(settings), S_IFIFO);
        ASSERT_EQ(::unlink(settings.c_str()), 0);
        sandbox.writeSettings();
    }
}

}  // namespace
}  // namespace veskarin::testing
