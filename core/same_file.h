#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veskarin {

// What tells a file from every other while it exists, whatever its names: its device and its inode
// number. Files on two file systems may share an inode number.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file open on the descriptor, or of the file the name reaches; none for a name
// that reaches no file, a dangling link among them.
std::optional<FileIdentity> IdentityOf(int fd);
std::optional<FileIdentity> IdentityOf(const std::string& name);

// Whether the name reaches the same file as the other name, the descriptor or the identity, by any
// way: a symbolic link, a hard link, ".." on the path. Both must exist; a name that does not, a
// dangling link among them, is no file.
bool IsSameFile(const std::string& name, const std::string& otherName);
bool IsSameFile(int fd, const std::string& name);
bool IsSameFile(const FileIdentity& file, const std::string& name);

}  // namespace veskarin
