#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <string>
#include <string_view>

namespace veskarin {

// Writes a file so that a failure never leaves a half-written or emptied file where a good one stood:
// the bytes go to a temporary file in the same folder, which is flushed and renamed over the target
// only by commit(); the folder is flushed after the rename. Whatever was not committed is removed when
// the writer goes away.
//
// - A symbolic link (or a chain of them; relative links count from the link's own folder) is followed:
//   its final target is written, beside which the temporary file is made, and the link stays. A
//   dangling link creates the file it points to.
// - An existing final target that is not a regular file (a device, a FIFO) is never replaced: open()
//   opens it in place for writing, without truncating it and without waiting for a FIFO's reader (a
//   FIFO that no one reads fails), writesInPlace() tells so, and commit() only closes it. So is a file
//   reached through /proc (/dev/stdout, /dev/fd/N), whatever it is. A folder or a socket fails. A
//   write into a FIFO whose reader has gone fails (EPIPE) rather than ending the process by SIGPIPE.
// - An existing file that the caller may not write fails open(), as opening it for writing would, and
//   stays untouched; errno tells why.
// - A replaced file keeps its owner, group and mode, less the set-user-ID and set-group-ID bits (root
//   gives it back to its owner; anyone else who would take another user's file over fails commit()
//   with EPERM, the file kept); a new file gets 0666 less the umask. OwnerOnly gives 0600 either way. The temporary
//   file stays 0600 until its final mode is set just before the rename.
// - The temporary file's name fits the file system whatever the length of the target's name.
class AtomicFile {
public:
    enum class Permissions {
        Ordinary,   // those of the file replaced, or 0666 less the umask for a new one
        OwnerOnly,  // 0600, for key files
    };

    explicit AtomicFile(std::string target, Permissions permissions = Permissions::Ordinary);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False, with errno kept, when the target cannot be written; nothing can be written then.
    bool open();
    bool write(std::string_view bytes);
    enum class Replace { Yes, No };
    // Flushes, closes and renames over the target; false on any failure, or (errno EEXIST) when the
    // target exists and `replace` is No. Without replacing, a file that appears meanwhile is kept too,
    // also on file systems that cannot rename without replacing. A target written in place is only
    // closed (and counts as existing for Replace::No).
    bool commit(Replace replace = Replace::Yes);
    // Flushes what is written so far to the disk, so that commit() has only what follows left to
    // wait for. Meant for one other thread while this one goes on writing; it must be done before
    // commit() or discard(). A failed flush fails every later write and the commit: the kernel
    // tells a lost write only once, here.
    bool flushWritten();
    void discard();

    const std::string& target() const { return target_; }
    // The file that is written: the target with its links followed (the name given, for a target
    // written in place, which the kernel follows). Known once open() succeeded.
    const std::string& finalTarget() const { return finalTarget_; }
    bool writesInPlace() const { return writesInPlace_; }
    // The temporary file's path, empty when there is none. Safe to read and unlink from a signal
    // handler: the characters stay where they are for the writer's whole life.
    const char* temporaryPath() const noexcept { return temporary_.c_str(); }

private:
    enum class InPlace { DevicesOnly, AnyFile };
    bool openInPlace(InPlace what);
    bool openTemporary(const struct ::stat* replaced);
    bool moveIntoPlace(Replace replace);

    std::string target_;
    std::string finalTarget_;
    std::string temporary_;
    Permissions permissions_;
    int fd_ = -1;
    bool failed_ = false;
    std::atomic<bool> flushFailed_ = false;
    bool writesInPlace_ = false;
    mode_t finalMode_ = 0600;
    bool keepsOwner_ = false;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    static constexpr off_t kWritebackBytes = 8 * 1024 * 1024;
    off_t written_ = 0;
    off_t writebackFrom_ = 0;
};

// Writes `bytes` as the whole content of `target`, atomically; false on any failure.
bool WriteFileAtomically(const std::string& target, std::string_view bytes,
                         AtomicFile::Permissions permissions = AtomicFile::Permissions::Ordinary);

// The calls of the kernel that a test machine cannot make refuse; tests stand in for them (a FUSE
// mount that cannot rename without replacing, a flush to watch). Nothing else changes them.
struct AtomicFileSystemCalls {
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
    int (*fsync)(int fd);
};
AtomicFileSystemCalls& AtomicFileSystem();

}  // namespace veskarin
