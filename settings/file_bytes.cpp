/*
 * Loads a whole file into memory and replaces one in a single step, the two ends between which the
 * settings are parsed and changed.
 */
#include "file_bytes.h"

#include "core/atomic_file.h"
#include "core/ordinary_file.h"
#include "core/posix_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace veskarin {

std::optional<std::string> ReadFileBytes(const std::string& path) {
    const int fd = OpenOrdinaryFile(path);  // a FIFO or a device is refused, never waited on
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = ReadSome(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    // Zero means the end was reached; after an error the part already read is dropped.
    if (got != 0) return std::nullopt;
    return bytes;
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes) {
    std::string target = path;
    char resolved[PATH_MAX];
    // realpath fails for a file that does not exist yet; the path as given is then the target.
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
    return WriteFileAtomically(target, bytes);
}

}  // namespace veskarin
