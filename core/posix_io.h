#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace veskarin {

// read(2), pread(2) and write(2) over whole ranges. A signal that interrupts a call (EINTR) never
// ends the range: the call is made again. A short count is taken as it comes and the rest asked for.

// One read(2), made again when a signal interrupts it: the bytes read, 0 at the end, -1 on an error.
ssize_t ReadSome(int fd, char* into, std::size_t size);

struct ReadRange {
    std::size_t length = 0;  // bytes read; fewer than asked only at the end or on an error
    bool failed = false;     // a read error; the end of the file is no failure
};

// Reads until `size` bytes are in, the end of the file or an error.
ReadRange ReadFull(int fd, char* into, std::size_t size);

// The same from `offset` with pread(2); the descriptor's own position stays where it was.
ReadRange ReadFullAt(int fd, char* into, std::size_t size, off_t offset);

// Writes all of `bytes`; false on an error (errno tells which), when a part may have been written.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace veskarin
