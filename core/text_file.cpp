#include "text_file.h"

#include <unistd.h>

#include <cerrno>

#include "messages.h"
#include "ordinary_file.h"
#include "symbols.h"

namespace veskarin {

EndMarkReader::EndMarkReader(const std::string& fileName, Dash dash) : buffer_(kPieceBytes, '\0') {
    if (dash == Dash::StandardInput && (fileName.empty() || fileName == "-")) {
        fd_ = STDIN_FILENO;
        return;
    }
    fd_ = OpenOrdinaryFile(fileName);
    ownsFd_ = fd_ >= 0;
}

EndMarkReader::~EndMarkReader() {
    if (ownsFd_) ::close(fd_);
}

std::string_view EndMarkReader::next() {
    if (fd_ < 0 || ended_) return {};
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        failed_ = got < 0;
        ended_ = true;
        return {};
    }
    std::string_view piece(buffer_.data(), static_cast<std::size_t>(got));
    const auto mark = piece.find(static_cast<char>(kEndOfTextMark));
    if (mark != std::string_view::npos) {
        ended_ = true;
        piece = piece.substr(0, mark);
        if (piece.empty()) return {};
    }
    return piece;
}

Result<std::string> ReadUpToEndMark(const std::string& fileName) {
    const auto cannotOpen = Result<std::string>::failure(messages::kCannotOpenFile);
    if (fileName.empty()) return cannotOpen;
    EndMarkReader reader(fileName, EndMarkReader::Dash::FileName);
    if (!reader.opened()) return cannotOpen;
    std::string content;
    for (auto piece = reader.next(); !piece.empty(); piece = reader.next()) content.append(piece);
    if (reader.failed()) return cannotOpen;
    return content;
}

}  // namespace veskarin
