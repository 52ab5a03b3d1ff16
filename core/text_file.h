#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace veskarin {

// Reads a file in pieces up to, not including, its first byte 26 (the old end-of-text mark) or its
// end. Texts and codes are both read so.
class EndMarkReader {
public:
    static constexpr std::size_t kPieceBytes = 128 * 1024;

    // Reads the named file ("-" too is a name), which must be an ordinary file: a FIFO, a device or
    // a socket is refused at once (opened() false) rather than waited on.
    explicit EndMarkReader(const std::string& fileName);
    // Reads an open descriptor from where it stands; the descriptor stays the caller's.
    explicit EndMarkReader(int fd) : fd_(fd), buffer_(kPieceBytes, '\0') {}
    ~EndMarkReader();
    EndMarkReader(const EndMarkReader&) = delete;
    EndMarkReader& operator=(const EndMarkReader&) = delete;

    bool opened() const { return fd_ >= 0; }
    // The next piece; empty at the end mark or the end of the file, and after a read error.
    std::string_view next() { return readInto(buffer_.data(), buffer_.size()); }
    // The same, read into the caller's `buffer` of `size` bytes: no copy for a caller that keeps
    // pieces of its own. The piece lies at the start of `buffer`.
    std::string_view readInto(char* buffer, std::size_t size);
    bool failed() const { return failed_; }
    // Once next() has stopped at the end mark: how many bytes follow the mark, read to the end to
    // count them (a regular file is measured and skipped instead). 0 when no mark was met.
    std::uint64_t countBytesAfterMark();

private:
    int fd_ = -1;
    bool ownsFd_ = false;
    bool ended_ = false;
    bool failed_ = false;
    std::uint64_t bytesAfterMark_ = 0;
    bool markMet_ = false;
    std::string buffer_;
};

// Reads a whole file up to its first byte 26; fails with "Unable to open the file." when it cannot
// be opened or read, or is no ordinary file (a folder, a FIFO, a device). "-" is a file of that name.
Result<std::string> ReadUpToEndMark(const std::string& fileName);

}  // namespace veskarin
