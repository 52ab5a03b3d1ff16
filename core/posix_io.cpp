/*
 * Moves whole byte ranges through system calls that may handle only part of what is asked. The two
 * full reads share one loop and differ only in the call they hand it, while the write loop
 * shortens its view as bytes go out.
 */
#include "posix_io.h"

#include <unistd.h>

#include <cerrno>

namespace veskarin {
namespace {

// Calls `readAt(filled)` until the range is full, the end is met or a read fails.
template <typename ReadAt>
ReadRange FillRange(std::size_t size, ReadAt readAt) {
    ReadRange range;
    while (range.length < size) {
        const ssize_t got = readAt(range.length);
        // The length is unchanged here, so the retry asks for the same bytes again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero means the end and leaves the range short but not failed; bytes read before an
            // error still count in the length.
            range.failed = got < 0;
            break;
        }
        range.length += static_cast<std::size_t>(got);
    }
    return range;
}

}  // namespace

ssize_t ReadSome(int fd, char* into, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

ReadRange ReadFull(int fd, char* into, std::size_t size) {
    return FillRange(size, [&](std::size_t filled) { return ::read(fd, into + filled, size - filled); });
}

ReadRange ReadFullAt(int fd, char* into, std::size_t size, off_t offset) {
    return FillRange(size, [&](std::size_t filled) {
        return ::pread(fd, into + filled, size - filled, offset + static_cast<off_t>(filled));
    });
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After a short write of 4 bytes out of 10, the next call starts at the fifth and asks for
        // 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace veskarin
