#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace veskarin {
namespace {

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

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t ModeFor(const std::string& target, AtomicFile::Permissions permissions) {
    if (permissions == AtomicFile::Permissions::OwnerOnly) return 0600;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        return existing.st_mode & 07777;
    }
    return 0666 & ~CurrentUmask();
}

}  // namespace

AtomicFile::AtomicFile(std::string target, Permissions permissions)
    : target_(std::move(target)), permissions_(permissions) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open() {
    if (target_.empty()) return false;
    std::string pattern = FolderOf(target_) + "/." + NameOf(target_) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    temporary_.assign(name.data());
    if (::fchmod(fd_, ModeFor(target_, permissions_)) != 0) {
        discard();
        return false;
    }
    failed_ = false;
    written_ = writebackFrom_ = 0;
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        written_ += written;
    }
    // What is written goes on to the disk while the rest comes, so that commit() has little to wait for.
    if (written_ - writebackFrom_ >= kWritebackBytes) {
        ::sync_file_range(fd_, writebackFrom_, written_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = written_;
    }
    return true;
}

bool AtomicFile::commit(Replace replace) {
    if (fd_ < 0 || failed_) {
        discard();
        return false;
    }
    const bool flushed = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    const unsigned flags = replace == Replace::No ? RENAME_NOREPLACE : 0;
    if (!flushed || !closed ||
        ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), flags) != 0) {
        const int error = errno;  // callers tell an existing target (EEXIST) from other failures
        discard();
        errno = error;
        return false;
    }
    temporary_.clear();
    return true;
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

bool WriteFileAtomically(const std::string& target, std::string_view bytes,
                         AtomicFile::Permissions permissions) {
    AtomicFile file(target, permissions);
    return file.open() && file.write(bytes) && file.commit();
}

}  // namespace veskarin
