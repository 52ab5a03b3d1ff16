/*
 * Reads a regular file whole or not at all, and replaces a file's content through
 * WriteFileAtomically.
 */
#include "file_bytes.h"

#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace veskarin {

std::optional<std::string> ReadFileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> content;
    struct stat info {};
    // The check is made on the open descriptor, so it concerns the very file that is read, even if
    // the name changes meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::string bytes;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
            if (got < 0) {
                if (errno == EINTR) continue;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        // Only a loop that ended at end of file gives content, an empty string for an empty file;
        // a read error drops the bytes gathered so far.
        if (got == 0) content = std::move(bytes);
    }
    ::close(fd);
    return content;
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes) {
    std::string target = path;
    char resolved[PATH_MAX];
    // A link is followed to the file behind it; a path that does not resolve, such as a new
    // file's, is used as given.
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
    return WriteFileAtomically(target, bytes);
}

}  // namespace veskarin
