/*
 * Decides whether two files are one by comparing device and inode numbers, not paths. The
 * comparisons by name and by descriptor first get an identity, then hand over to the one that
 * takes an identity.
 */
#include "same_file.h"

#include <sys/stat.h>

namespace veskarin {
namespace {

FileIdentity IdentityFrom(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return IdentityFrom(status);
}

std::optional<FileIdentity> IdentityOf(const std::string& name) {
    struct stat status {};
    // stat follows symbolic links, so a link yields the identity of its target.
    if (::stat(name.c_str(), &status) != 0) return std::nullopt;
    return IdentityFrom(status);
}

bool IsSameFile(const FileIdentity& file, const std::string& name) {
    const std::optional<FileIdentity> other = IdentityOf(name);
    return other && *other == file;
}

bool IsSameFile(const std::string& name, const std::string& otherName) {
    const std::optional<FileIdentity> one = IdentityOf(name);
    // Two names that both reach nothing are not the same file: the missing first identity already
    // gives false.
    return one && IsSameFile(*one, otherName);
}

bool IsSameFile(int fd, const std::string& name) {
    const std::optional<FileIdentity> one = IdentityOf(fd);
    return one && IsSameFile(*one, name);
}

}  // namespace veskarin
