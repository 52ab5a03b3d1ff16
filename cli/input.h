#pragma once

#include <sys/types.h>

#include <string>

namespace veskarin::cli {

// The input of encode or decode, a named file or standard input ("-"), opened once.
class Input {
public:
    explicit Input(const std::string& name);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // False when the file could not be opened, or is a folder.
    bool opened() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // True when the input can be read once more from where it started: a regular file.
    bool canReadAgain() const { return start_ >= 0; }
    bool readAgain() const;

private:
    int fd_ = -1;
    bool owned_ = false;
    off_t start_ = -1;
};

}  // namespace veskarin::cli
