/*
 * Opens the input once and, for a regular file, notes the offset where it stands, to which
 * readAgain() seeks back.
 */
#include "input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veskarin::cli {

Input::Input(const std::string& name) {
    if (name == "-") {
        fd_ = STDIN_FILENO;
    } else {
        fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        owned_ = fd_ >= 0;
    }
    struct stat info {};
    // When fstat() fails, the input is treated as a folder and so counts as not opened.
    if (fd_ >= 0 && ::fstat(fd_, &info) != 0) info.st_mode = S_IFDIR;
    if (fd_ >= 0 && S_ISDIR(info.st_mode)) {
        if (owned_) ::close(fd_);
        fd_ = -1;
        owned_ = false;
    }
    if (fd_ >= 0 && S_ISREG(info.st_mode)) start_ = ::lseek(fd_, 0, SEEK_CUR);
}

bool Input::readAgain() const { return canReadAgain() && ::lseek(fd_, start_, SEEK_SET) == start_; }

Input::~Input() {
    if (owned_) ::close(fd_);
}

}  // namespace veskarin::cli
