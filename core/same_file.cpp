#include "same_file.h"

#include <sys/stat.h>

namespace veskarin {
namespace {

bool SameIdentity(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

bool IsSameFile(const std::string& name, const std::string& otherName) {
    struct stat one {};
    struct stat other {};
    return ::stat(name.c_str(), &one) == 0 && ::stat(otherName.c_str(), &other) == 0 && SameIdentity(one, other);
}

bool IsSameFile(int fd, const std::string& name) {
    struct stat one {};
    struct stat other {};
    return ::fstat(fd, &one) == 0 && ::stat(name.c_str(), &other) == 0 && SameIdentity(one, other);
}

}  // namespace veskarin
