#include "atomic_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "posix_io.h"

namespace veskarin {
namespace {

constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit, past which a chain is a loop
constexpr std::string_view kTemporarySuffix = ".XXXXXX";
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool InProc(const std::string& path) { return path.rfind("/proc/", 0) == 0; }

// The file a path names once every symbolic link on its last component is followed; a link that
// points nowhere gives the path it points to. `throughProc` tells whether the way led through /proc.
bool FollowLinks(const std::string& path, std::string& resolved, bool& throughProc) {
    resolved = path;
    throughProc = InProc(path);
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat info {};
        if (::lstat(resolved.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = ::readlink(resolved.c_str(), link.data(), link.size());
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string destination(link.data(), static_cast<std::size_t>(length));
        if (destination.empty()) {
            errno = ENOENT;
            return false;
        }
        resolved = destination.front() == '/' ? destination : FolderOf(resolved) + "/" + destination;
        throughProc = throughProc || InProc(resolved);
    }
    errno = ELOOP;
    return false;
}

// The process's umask, read without changing it: setting it even briefly would touch the files that
// other threads create meanwhile.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    const mode_t mask = ::umask(0);  // no /proc: the only other way there is
    ::umask(mask);
    return mask;
}

// The temporary file's name pattern: hidden, beside the target, cut so that it fits NAME_MAX.
std::string TemporaryPattern(const std::string& target) {
    std::string name = NameOf(target);
    const std::size_t room = NAME_MAX - 1 - kTemporarySuffix.size();
    if (name.size() > room) {
        name.resize(room);
        // Never end in the middle of a UTF-8 character.
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
        if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80) != 0) name.pop_back();
    }
    return FolderOf(target) + "/." + name + std::string(kTemporarySuffix);
}

bool IsUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Moves `from` to the name `to` unless a file stands there. Where the file system cannot rename so,
// a hard link does the same: it never replaces either.
bool MoveWithoutReplacing(const char* from, const char* to) {
    if (AtomicFileSystem().renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (!IsUnsupported(errno)) return false;
    if (::link(from, to) != 0) return false;
    ::unlink(from);
    return true;
}

// Without flushing its folder, a crash can lose the name of a file renamed into place.
bool FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // a folder that cannot be read cannot be flushed; the file is in place
    const bool flushed = AtomicFileSystem().fsync(fd) == 0 || IsUnsupported(errno);
    const int error = errno;
    ::close(fd);
    errno = error;
    return flushed;
}

// While it lives, a write into a FIFO or socket whose reader has gone fails with EPIPE instead of
// ending the process by SIGPIPE: the windows would vanish without a word.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~PipeSignalHeld() {
        const int error = errno;
        if (!alreadyPending_) {
            // Takes back the signal our own write raised, if it did.
            sigset_t pending;
            sigpending(&pending);
            const timespec now{};
            if (sigismember(&pending, SIGPIPE) == 1) sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = error;
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool alreadyPending_ = false;
};

int KernelRenameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}

}  // namespace

AtomicFileSystemCalls& AtomicFileSystem() {
    static AtomicFileSystemCalls calls{KernelRenameat2, ::fsync};
    return calls;
}

AtomicFile::AtomicFile(std::string target, Permissions permissions)
    : target_(std::move(target)), permissions_(permissions) {
    temporary_.reserve(PATH_MAX);  // so that temporaryPath() never moves
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open() {
    discard();
    failed_ = false;
    writesInPlace_ = false;
    written_ = writebackFrom_ = 0;
    if (target_.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat existing {};
    // The kernel follows every link here, also those in /proc that name no path (/dev/stdout's to a
    // pipe); what is not a regular file is opened through the name given.
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return false;
    finalTarget_ = target_;
    if (exists && S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) return openInPlace(InPlace::DevicesOnly);
    bool throughProc = false;
    if (!FollowLinks(target_, finalTarget_, throughProc)) return false;
    // A file reached through /proc (/dev/stdout, /dev/fd/N) is some process's open file: written as
    // it is, never replaced.
    if (throughProc) {
        finalTarget_ = target_;
        return openInPlace(InPlace::AnyFile);
    }
    if (!exists) return openTemporary(nullptr);
    // Renaming needs only the folder's permission; a file its owner made read-only stays so.
    if (::faccessat(AT_FDCWD, finalTarget_.c_str(), W_OK, AT_EACCESS) != 0) return false;
    return openTemporary(&existing);
}

bool AtomicFile::openInPlace(InPlace what) {
    // Without O_NONBLOCK a FIFO that no one reads would wait for ever; with it, it fails (ENXIO).
    fd_ = ::open(finalTarget_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat info {};
    const int flags = ::fcntl(fd_, F_GETFL);
    // A regular file that took a device's place meanwhile is not written in place.
    const bool kindChanged =
        ::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode) || (what == InPlace::DevicesOnly && S_ISREG(info.st_mode));
    if (kindChanged || flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = kindChanged ? EAGAIN : errno;
        discard();
        errno = error;
        return false;
    }
    writesInPlace_ = true;
    return true;
}

bool AtomicFile::openTemporary(const struct stat* replaced) {
    const std::string pattern = TemporaryPattern(finalTarget_);
    if (pattern.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    temporary_.assign(pattern);                      // the buffer that mkostemp fills in, so a signal handler sees it
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);  // made 0600, readable by no one else meanwhile
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        errno = error;
        return false;
    }
    if (permissions_ == Permissions::OwnerOnly) {
        finalMode_ = 0600;
    } else if (replaced) {
        finalMode_ = replaced->st_mode & 07777 & ~kSetIdBits;
    } else {
        finalMode_ = 0666 & ~CurrentUmask();
    }
    keepsOwner_ = replaced != nullptr;
    if (replaced) {
        owner_ = replaced->st_uid;
        group_ = replaced->st_gid;
    }
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed_ || flushFailed_) return false;
    std::optional<PipeSignalHeld> held;
    if (writesInPlace_) held.emplace();
    if (!WriteAll(fd_, bytes)) {
        failed_ = true;
        return false;
    }
    written_ += static_cast<off_t>(bytes.size());
    // What is written goes on to the disk while the rest comes, so that commit() has little to wait for.
    if (written_ - writebackFrom_ >= kWritebackBytes) {
        ::sync_file_range(fd_, writebackFrom_, written_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = written_;
    }
    return true;
}

bool AtomicFile::flushWritten() {
    if (AtomicFileSystem().fsync(fd_) == 0 || IsUnsupported(errno)) return true;
    flushFailed_ = true;
    return false;
}

bool AtomicFile::commit(Replace replace) {
    if (fd_ < 0 || failed_ || flushFailed_) {
        discard();
        return false;
    }
    if (writesInPlace_) {
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (replace == Replace::No) errno = EEXIST;
        return closed && replace == Replace::Yes;
    }
    if (!moveIntoPlace(replace)) {
        const int error = errno;  // callers tell an existing target (EEXIST) from other failures
        discard();
        errno = error;
        return false;
    }
    temporary_.clear();
    return FlushFolder(FolderOf(finalTarget_));
}

bool AtomicFile::moveIntoPlace(Replace replace) {
    struct stat made {};
    if (::fstat(fd_, &made) != 0) return false;
    // Root replacing another user's file hands it back to that user; anyone else may only keep a group
    // it belongs to, and is refused rather than taking the file over.
    if (keepsOwner_ && (made.st_uid != owner_ || made.st_gid != group_) && ::fchown(fd_, owner_, group_) != 0) {
        return false;
    }
    // After fchown, which clears the set-ID bits anyway.
    if (::fchmod(fd_, finalMode_) != 0) return false;
    if (AtomicFileSystem().fsync(fd_) != 0) return false;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed) return false;
    if (replace == Replace::No) return MoveWithoutReplacing(temporary_.c_str(), finalTarget_.c_str());
    return AtomicFileSystem().renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, finalTarget_.c_str(), 0) == 0;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool WriteFileAtomically(const std::string& target, std::string_view bytes, AtomicFile::Permissions permissions) {
    AtomicFile file(target, permissions);
    return file.open() && file.write(bytes) && file.commit();
}

}  // namespace veskarin
