/*
 * Reads a text or code in pieces and hides everything from the first byte 26 onwards. readInto
 * does the work: next() calls it with the reader's own buffer, and ReadUpToEndMark joins the
 * pieces into one string. Once a read ends, fails or meets the mark, ended_ keeps later calls
 * empty.
 */
#include "text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "messages.h"
#include "ordinary_file.h"
#include "posix_io.h"
#include "symbols.h"

namespace veskarin {

EndMarkReader::EndMarkReader(const std::string& fileName)
    : fd_(OpenOrdinaryFile(fileName)), ownsFd_(fd_ >= 0), buffer_(kPieceBytes, '\0') {}

EndMarkReader::~EndMarkReader() {
    if (ownsFd_) ::close(fd_);
}

std::string_view EndMarkReader::readInto(char* buffer, std::size_t size) {
    if (fd_ < 0 || ended_) return {};
    const ssize_t got = ReadSome(fd_, buffer, size);
    if (got <= 0) {
        // Zero is the end of the file and a negative count an error; both yield an empty piece, so
        // callers need failed() to tell them apart.
        failed_ = got < 0;
        ended_ = true;
        return {};
    }
    std::string_view piece(buffer, static_cast<std::size_t>(got));
    const auto mark = piece.find(static_cast<char>(kEndOfTextMark));
    if (mark != std::string_view::npos) {
        ended_ = true;
        markMet_ = true;
        // With the mark at index 3 of a 10-byte piece, 6 bytes already read follow it.
        bytesAfterMark_ = piece.size() - mark - 1;
        piece = piece.substr(0, mark);
        if (piece.empty()) return {};
    }
    return piece;
}

std::uint64_t EndMarkReader::countBytesAfterMark() {
    if (!markMet_) return 0;
    struct stat info {};
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && position >= 0) {
        // A file that has shrunk below the position would otherwise wrap to a huge unsigned count.
        if (info.st_size > position) bytesAfterMark_ += static_cast<std::uint64_t>(info.st_size - position);
        ::lseek(fd_, 0, SEEK_END);  // as if read, so that a second call adds nothing
        return bytesAfterMark_;
    }
    for (;;) {
        const ssize_t got = ReadSome(fd_, buffer_.data(), buffer_.size());
        if (got <= 0) return bytesAfterMark_;
        bytesAfterMark_ += static_cast<std::uint64_t>(got);
    }
}

Result<std::string> ReadUpToEndMark(const std::string& fileName) {
    const auto cannotOpen = Result<std::string>::failure(messages::kCannotOpenFile);
    if (fileName.empty()) return cannotOpen;
    EndMarkReader reader(fileName);
    if (!reader.opened()) return cannotOpen;
    std::string content;
    // Each piece is copied before the next read overwrites the buffer it points into.
    for (auto piece = reader.next(); !piece.empty(); piece = reader.next()) content.append(piece);
    if (reader.failed()) return cannotOpen;
    return content;
}

}  // namespace veskarin
