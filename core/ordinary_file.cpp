#include "ordinary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veskarin {

int OpenOrdinaryFile(const std::string& fileName) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer; the kind of file is known only once open.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace veskarin
