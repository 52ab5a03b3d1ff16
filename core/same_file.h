#pragma once

#include <string>

namespace veskarin {

// Whether the name reaches the same file as the other name or the descriptor, by any way: a
// symbolic link, a hard link, ".." on the path. Both must exist; a name that does not, a dangling
// link among them, is no file.
bool IsSameFile(const std::string& name, const std::string& otherName);
bool IsSameFile(int fd, const std::string& name);

}  // namespace veskarin
