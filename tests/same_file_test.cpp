// A file is the same file by its device and its inode number together: files of two file systems
// often share an inode number (every pseudo file system numbers its root 1), and are still two.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/same_file.h"

namespace veskarin {
namespace {

// Two roots of file systems that share an inode number, from those a Linux machine mounts.
std::optional<std::pair<std::string, std::string>> RootsSharingAnInode() {
    const std::vector<std::string> roots = {"/", "/proc", "/sys", "/dev", "/dev/shm", "/dev/pts", "/run", "/tmp"};
    for (std::size_t i = 0; i < roots.size(); ++i) {
        for (std::size_t j = i + 1; j < roots.size(); ++j) {
            struct stat one {};
            struct stat other {};
            if (::stat(roots[i].c_str(), &one) != 0 || ::stat(roots[j].c_str(), &other) != 0) continue;
            if (one.st_ino == other.st_ino && one.st_dev != other.st_dev) return std::pair(roots[i], roots[j]);
        }
    }
    return std::nullopt;
}

TEST(SameFile, FilesOfTwoFileSystemsSharingAnInodeNumberAreTwo) {
    const auto roots = RootsSharingAnInode();
    if (!roots) GTEST_SKIP() << "no two file systems here share an inode number";
    const auto& [name, otherName] = *roots;
    ASSERT_TRUE(IsSameFile(name, name));
    EXPECT_FALSE(IsSameFile(name, otherName)) << name << " and " << otherName;

    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(IsSameFile(fd, otherName)) << name << " open, and " << otherName;
    const std::optional<FileIdentity> identity = IdentityOf(fd);
    ::close(fd);
    ASSERT_TRUE(identity);
    EXPECT_FALSE(IsSameFile(*identity, otherName)) << "the identity of " << name << ", and " << otherName;
}

}  // namespace
}  // namespace veskarin
