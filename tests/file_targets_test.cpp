// Every kind of target a file can be written to, on the real file system: links, FIFOs, devices,
// folders, files with special modes or of another owner, the longest names, a full disk. Each is
// written whole, streamed piece by piece, and written without replacing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

#include "core/atomic_file.h"
#include "test_support.h"

namespace veskarin {
namespace {

// A table of target kinds drives one parameterised test: each case builds its target in a fresh
// temporary folder, one of three write operations runs on it, and the outcome is held against what
// the case expects for that operation. The state of the target is taken before the write, so that
// a refusal can be shown to have changed nothing. Root is needed to make some of the targets, but
// root is not held back by permission bits, so a second fixture forks a child that becomes another
// user and reports its errno as the exit status.
constexpr char kOld[] = "what the file held before";
constexpr char kNew[] = "the new content";
constexpr uid_t kNobody = 65534;

// Uses lstat, which looks at the link itself; stat would follow it and never report a link.
bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Gives 0 when the name cannot be looked up, so "nothing there" compares as a kind of its own. A
// link counts as a link, whatever is behind it.
mode_t KindOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// The path must hold a slash: without one, rfind gives npos and the whole path comes back.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Modes of the hidden entries of a folder: the temporary files.
std::vector<unsigned> TemporaryModes(const std::string& folder) {
    std::vector<unsigned> modes;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The iterator leaves out "." and "..", so they are never counted as temporary files.
        if (name.front() == '.') modes.push_back(testing::ModeOf(entry.path().string()));
    }
    return modes;
}

// The two paths are equal when no link is involved, and also for the standard output cases, where
// the link itself is the thing that must stay as it was.
struct Target {
    std::string path;       // the name the writer is given
    std::string finalPath;  // the file behind it, which is written
};

enum class Expect {
    Written,  // the final target holds the new bytes, as a regular file; links stay links
    Refused,  // the writer fails; the final target stays as it was
    InPlace,  // written into the target, which stays what it was (a device, a FIFO)
};

enum class Operation { WholeFile, Streaming, WithoutReplacing };

const char* OperationName(Operation operation) {
    switch (operation) {
        case Operation::WholeFile: return "WholeFile";
        case Operation::Streaming: return "Streaming";
        case Operation::WithoutReplacing: return "WithoutReplacing";
    }
    return "";
}

// The error means something only when `written` is false. The modes stay empty for WholeFile,
// which gives no moment to look between writing and finishing.
struct Outcome {
    bool written = false;
    int error = 0;
    std::vector<unsigned> temporaryModesWhileWritten;
};

// Streaming and WithoutReplacing take the same steps and differ only in the argument to commit.
Outcome Perform(Operation operation, const Target& target) {
    Outcome outcome;
    if (operation == Operation::WholeFile) {
        outcome.written = WriteFileAtomically(target.path, kNew);
        outcome.error = errno;
        return outcome;
    }
    AtomicFile file(target.path);
    const std::string_view bytes = kNew;
    // Two pieces, "the " of 4 bytes and "new content" of 11, so that a write continuing an earlier
    // one is tested too.
    outcome.written = file.open() && file.write(bytes.substr(0, 4)) && file.write(bytes.substr(4));
    // The folder has to be read between the last write and commit: after a commit no temporary
    // file should be left to see.
    outcome.temporaryModesWhileWritten = TemporaryModes(FolderOf(target.finalPath));
    outcome.written =
        outcome.written &&
        file.commit(operation == Operation::WithoutReplacing ? AtomicFile::Replace::No : AtomicFile::Replace::Yes);
    // Read while `file` is still alive, before its destructor can make system calls of its own.
    outcome.error = errno;
    return outcome;
}

// Declared ahead because TargetCase names the fixture in a function pointer, while the fixture
// takes TargetCase as its parameter.
class FileTargetsTest;

// The makers and checks are plain function pointers, so the lambdas in the table cannot capture
// anything; whatever must outlive the maker goes into the fixture.
struct TargetCase {
    const char* name;
    Target (*make)(FileTargetsTest& test);
    Expect replacing;  // written whole or streamed
    Expect withoutReplacing;
    // With 0 the test asks only that the writer fails, not why.
    int refusal = 0;  // errno of a refusal, when it tells something
    // Called after a Written or InPlace outcome, not after a refusal.
    void (*alsoCheck)(const Target& target) = nullptr;
};

// The members are public because the makers in the table are not members of the class.
class FileTargetsTest : public ::testing::TestWithParam<std::tuple<TargetCase, Operation>> {
public:
    testing::TempDir dir;
    // The reading end of a FIFO or of a pipe. When it is set, the InPlace check reads the new
    // bytes back from it.
    int fifoReader = -1;
    std::vector<int> descriptors;  // closed at the end
    std::optional<testing::FileSizeLimit> fullDisk;

    std::string file(const std::string& name) const { return dir.file(name); }
    // The result of mkdir is ignored, so asking again for a folder that already exists is fine.
    std::string folder(const std::string& name) const {
        ::mkdir(dir.file(name).c_str(), 0755);
        return dir.file(name);
    }
    Target existing(const std::string& path) const {
        testing::WriteFile(path, kOld);
        return {path, path};
    }
    // `to` is stored in the link as given: it may be relative to the link's own folder and need
    // not exist. Failure throws because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    Target link(const std::string& at, const std::string& to, const std::string& finalPath) const {
        if (::symlink(to.c_str(), at.c_str()) != 0) throw std::runtime_error("no link " + at);
        return {at, finalPath};
    }

protected:
    ~FileTargetsTest() override {
        if (fifoReader >= 0) ::close(fifoReader);
        for (const int fd : descriptors) ::close(fd);
    }
};

Target MakeFifo(FileTargetsTest& test) {
    const std::string fifo = test.file("out.fifo");
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("no FIFO");
    return {fifo, fifo};
}

const TargetCase kTargets[] = {
    {"NewFile",
     [](FileTargetsTest& t) {
         return Target{t.file("letter.etx"), t.file("letter.etx")};
     },
     Expect::Written, Expect::Written},
    {"RegularFile", [](FileTargetsTest& t) { return t.existing(t.file("letter.etx")); }, Expect::Written,
     Expect::Refused, EEXIST},
    {"Symlink",
     [](FileTargetsTest& t) {
         const std::string real = t.existing(t.folder("real") + "/letter.etx").path;
         return t.link(t.file("letter.etx"), real, real);
     },
     Expect::Written, Expect::Refused, EEXIST},
    {"RelativeLinkChain",
     [](FileTargetsTest& t) {
         // links/first leads to ../second, which leads to real/letter.etx. Each step is relative
         // to the folder of the link that holds it, so resolving the second from links/ would miss
         // the file.
         const std::string real = t.existing(t.folder("real") + "/letter.etx").path;
         t.link(t.file("second"), "real/letter.etx", real);
         return t.link(t.folder("links") + "/first", "../second", real);
     },
     Expect::Written, Expect::Refused, EEXIST},
    {"DanglingLink",
     [](FileTargetsTest& t) { return t.link(t.file("letter.etx"), "real/new.etx", t.folder("real") + "/new.etx"); },
     Expect::Written, Expect::Written},
    {"LongestName", [](FileTargetsTest& t) { return t.existing(t.file(std::string(255, 'n'))); }, Expect::Written,
     Expect::Refused, EEXIST},
    {"LongestNewName",
     [](FileTargetsTest& t) {
         // A name of 255 bytes, the last characters two-byte ones.
         std::string name(251, 'n');
         // 251 + 2 * 2 = 255 bytes, the longest name common Linux file systems take. A temporary
         // name made by adding to this one would be too long.
         name += "\xc3\xa9\xc3\xa9";
         return Target{t.file(name), t.file(name)};
     },
     Expect::Written, Expect::Written},
    {"SetIdFile",
     [](FileTargetsTest& t) {
         const Target target = t.existing(t.file("tool"));
         ::chmod(target.path.c_str(), 06755);
         return target;
     },
     Expect::Written, Expect::Refused, EEXIST,
     [](const Target& target) { EXPECT_EQ(testing::ModeOf(target.finalPath), 0755u) << "no set-ID bits"; }},
    {"OtherUsersFile",
     [](FileTargetsTest& t) {
         const Target target = t.existing(t.file("settings.reg"));
         ::chmod(target.path.c_str(), 0640);
         if (::chown(target.path.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("no chown");
         return target;
     },
     Expect::Written, Expect::Refused, EEXIST,
     [](const Target& target) {
         // The writer runs as root, so a newly made file would belong to root unless the owner and
         // group were carried over.
         struct stat info {};
         ASSERT_EQ(::stat(target.finalPath.c_str(), &info), 0);
         EXPECT_EQ(info.st_uid, kNobody);
         EXPECT_EQ(info.st_gid, kNobody);
         EXPECT_EQ(info.st_mode & 07777, 0640u);
     }},
    {"FifoWithAReader",
     [](FileTargetsTest& t) {
         const Target target = MakeFifo(t);
         // Without O_NONBLOCK this open would wait for a writer. The reader must be there before
         // the write, as the next case shows: without one the writer gets ENXIO.
         t.fifoReader = ::open(target.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         return target;
     },
     Expect::InPlace, Expect::Refused, EEXIST},
    {"FifoWithoutAReader", MakeFifo, Expect::Refused, Expect::Refused, ENXIO},
    {"Device",
     [](FileTargetsTest& t) {
         const std::string null = t.file("null");
         // Character device 1, 3 is the null device on Linux. A node in the test's own folder can
         // be replaced by mistake without harm to the system's.
         if (::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) throw std::runtime_error("no mknod");
         return Target{null, null};
     },
     Expect::InPlace, Expect::Refused, EEXIST},
    {"LinkToADevice", [](FileTargetsTest& t) { return t.link(t.file("out"), "/dev/null", "/dev/null"); },
     Expect::InPlace, Expect::Refused, EEXIST},
    // /dev/stdout names standard output through /proc: written as standard output is, never replaced.
    {"StandardOutputToAPipe",
     [](FileTargetsTest& t) {
         int ends[2];
         if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
         t.fifoReader = ends[0];
         // The writing end stays open until the fixture ends, because the /proc link made below
         // resolves only while the descriptor is open.
         t.descriptors.push_back(ends[1]);
         ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
         return t.link(t.file("stdout"), "/proc/self/fd/" + std::to_string(ends[1]), t.file("stdout"));
     },
     Expect::InPlace, Expect::Refused, EEXIST},
    {"StandardOutputToAFile",
     [](FileTargetsTest& t) {
         const int fd = ::open(t.file("redirected.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
         t.descriptors.push_back(fd);
         return t.link(t.file("stdout"), "/proc/self/fd/" + std::to_string(fd), t.file("stdout"));
     },
     Expect::InPlace, Expect::Refused, EEXIST,
     [](const Target& target) { EXPECT_EQ(testing::ReadFile(FolderOf(target.path) + "/redirected.txt"), kNew); }},
    {"Folder",
     [](FileTargetsTest& t) {
         return Target{t.folder("letter.etx"), t.file("letter.etx")};
     },
     Expect::Refused, Expect::Refused, EISDIR},
    {"FullDisk",
     [](FileTargetsTest& t) {
         const Target target = t.existing(t.file("letter.etx"));
         // The limit comes after existing(), which itself writes the 25 bytes of the old content.
         t.fullDisk.emplace(4);
         return target;
     },
     Expect::Refused, Expect::Refused},
};

TEST_P(FileTargetsTest, WritesTheFinalTargetOrRefusesAndKeepsIt) {
    const TargetCase& kind = std::get<0>(GetParam());
    const Operation operation = std::get<1>(GetParam());
    // Comes before the maker, which would otherwise throw at chown or mknod.
    if (::geteuid() != 0) GTEST_SKIP() << "devices and other users' files need root";
    const Target target = kind.make(*this);
    const mode_t kindBefore = KindOf(target.finalPath);
    const std::string before = kindBefore == S_IFREG ? testing::ReadFile(target.finalPath) : "";
    const Outcome outcome = Perform(operation, target);
    // Lifted before the checks, so that it covers nothing but the write under test.
    fullDisk.reset();
    const Expect expected = operation == Operation::WithoutReplacing ? kind.withoutReplacing : kind.replacing;

    switch (expected) {
        case Expect::Written:
            ASSERT_TRUE(outcome.written) << std::strerror(outcome.error);
            EXPECT_EQ(KindOf(target.finalPath), S_IFREG);
            EXPECT_EQ(testing::ReadFile(target.finalPath), kNew);
            if (target.path != target.finalPath) {
                EXPECT_TRUE(IsLink(target.path)) << "the link stays";
            }
            if (operation != Operation::WholeFile) {
                // 0600 holds whatever mode the target has, 0640 for OtherUsersFile for instance.
                EXPECT_EQ(outcome.temporaryModesWhileWritten, std::vector<unsigned>{0600})
                    << "one temporary file beside the final target, readable by its owner alone";
            }
            if (kind.alsoCheck) kind.alsoCheck(target);
            break;
        case Expect::Refused:
            EXPECT_FALSE(outcome.written);
            if (kind.refusal) {
                EXPECT_EQ(outcome.error, kind.refusal) << std::strerror(outcome.error);
            }
            // A target that did not exist has kind 0 both times, so this also shows that a refusal
            // creates nothing.
            EXPECT_EQ(KindOf(target.finalPath), kindBefore);
            if (kindBefore == S_IFREG) {
                EXPECT_EQ(testing::ReadFile(target.finalPath), before);
            }
            break;
        case Expect::InPlace:
            ASSERT_TRUE(outcome.written) << std::strerror(outcome.error);
            EXPECT_EQ(KindOf(target.finalPath), kindBefore) << "never replaced by a regular file";
            EXPECT_EQ(outcome.temporaryModesWhileWritten, std::vector<unsigned>{});
            if (kind.alsoCheck) kind.alsoCheck(target);
            if (fifoReader >= 0) {
                // Zeroed and larger than the 15 bytes expected, so what is read is a terminated
                // string. Both streamed pieces are waiting by now and come in one read; the reader
                // does not block, so a missing write fails the test instead of hanging it.
                char got[64] = {};
                EXPECT_EQ(::read(fifoReader, got, sizeof got), static_cast<ssize_t>(std::strlen(kNew)));
                EXPECT_STREQ(got, kNew);
            }
            break;
    }
    // Outside the switch so that links are checked after a refusal as well.
    if (target.path != target.finalPath && KindOf(target.path) != 0) {
        EXPECT_TRUE(IsLink(target.path));
    }
    // The final target may lie in another folder than the test's own. /dev is left out, since its
    // entries are not the test's.
    for (const std::string& folder : {dir.path(), FolderOf(target.finalPath)}) {
        if (folder != "/dev") {
            EXPECT_EQ(TemporaryModes(folder), std::vector<unsigned>{}) << "no temporary file left";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FileTargetsTest,
                         ::testing::Combine(::testing::ValuesIn(kTargets),
                                            ::testing::Values(Operation::WholeFile, Operation::Streaming,
                                                              Operation::WithoutReplacing)),
                         [](const auto& info) {
                             // gtest needs each name to be unique and free of punctuation:
                             // "Symlink" and "Streaming" give "SymlinkStreaming".
                             return std::string(std::get<0>(info.param).name) + OperationName(std::get<1>(info.param));
                         });

// Runs `write` as the user nobody in a child process; gives its errno, or 0 when it wrote.
int ErrorAsNobody(const std::function<bool()>& write) {
    // Changing user in a child leaves the test itself root, which it needs for the next case.
    const pid_t child = ::fork();
    if (child == 0) {
        // The groups go first: once the user is no longer root, they could not be changed. 125
        // tells a failed change apart from the errnos expected here. _exit skips the exit handlers
        // and destructors copied from the parent, which might clean up what the parent still uses.
        if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) ::_exit(125);
        ::_exit(write() ? 0 : (errno & 0x7f));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which matches no expected errno.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder anyone may write in: the rename alone would replace any file in it.
class OtherUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "takes root to become another user";
        ::chmod(dir.path().c_str(), 0777);
    }
    testing::TempDir dir;
    // Must stay below `dir`, since members are initialised in the order they are declared.
    const std::string target = dir.file("my.key");
};

TEST_F(OtherUserTest, AFileTheUserMayNotWriteIsRefusedAndKept) {
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        int error;
    };
    // A file the user made read-only; another user's file anyone may write, which the user could
    // only replace by taking it over.
    for (const Case& c : {Case{"ReadOnly", kNobody, 0400, EACCES}, Case{"OtherOwner", 0, 0666, EPERM}}) {
        for (const Operation operation : {Operation::WholeFile, Operation::Streaming, Operation::WithoutReplacing}) {
            SCOPED_TRACE(std::string(c.name) + OperationName(operation));
            // Content, owner and mode are set anew in each round, so no round depends on the one
            // before. Root can write the file even while its mode is 0400.
            testing::WriteFile(target, kOld);
            ASSERT_EQ(::chown(target.c_str(), c.owner, c.owner), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            // The child's Outcome is lost with the child, and only errno comes back. It is read
            // after Perform has returned, so it has to survive the destructor of the AtomicFile
            // too.
            const int error = ErrorAsNobody([&] { return Perform(operation, {target, target}).written; });
            // The same errno is expected for WithoutReplacing, although the file exists: the
            // missing permission is reported, not EEXIST.
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(testing::ReadFile(target), kOld);
            struct stat info {};
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, c.owner);
            // The target is the only entry, so the refused write left no temporary file behind.
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"my.key"});
        }
    }
    // The user's own file in the same folder is replaced as ever.
    ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // Shows that the refusals above come from the file's owner and mode, not from the folder or
    // from the change of user.
    EXPECT_EQ(ErrorAsNobody([&] { return WriteFileAtomically(target, kNew); }), 0);
    EXPECT_EQ(testing::ReadFile(target), kNew);
}

}  // namespace
}  // namespace veskarin
