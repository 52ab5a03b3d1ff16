#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "result.h"

namespace veskarin {

// Reads a file in pieces up to, not including, its first byte 26 (the old end-of-text mark) or its
// end. Texts and codes are both read so.
class EndMarkReader {
public:
    static constexpr std::size_t kPieceBytes = 128 * 1024;

    // What an empty name or "-" stands for: the command line reads standard input so, a window a file.
    enum class Dash { StandardInput, FileName };

    // Reads the named file, which must be an ordinary file: a FIFO, a device or a socket is refused
    // at once (opened() false) rather than waited on.
    explicit EndMarkReader(const std::string& fileName, Dash dash = Dash::StandardInput);
    ~EndMarkReader();
    EndMarkReader(const EndMarkReader&) = delete;
    EndMarkReader& operator=(const EndMarkReader&) = delete;

    bool opened() const { return fd_ >= 0; }
    // The next piece; empty at the end mark or the end of the file, and after a read error.
    std::string_view next();
    bool failed() const { return failed_; }

private:
    int fd_ = -1;
    bool ownsFd_ = false;
    bool ended_ = false;
    bool failed_ = false;
    std::string buffer_;
};

// Reads a whole file up to its first byte 26; fails with "Unable to open the file." when it cannot
// be opened or read, or is no ordinary file (a folder, a FIFO, a device). "-" is a file of that name.
Result<std::string> ReadUpToEndMark(const std::string& fileName);

}  // namespace veskarin
