#include "key_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "messages.h"
#include "number.h"

namespace veskarin {
namespace {

std::string_view ReadableContent(std::string_view bytes) {
    // Two plain searches: each is one fast scan of the bytes.
    const std::size_t end = std::min(bytes.find('\r'), bytes.find('\x1a'));
    return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

// Codes of plain decimal digits below a million, as every created key holds, read at once; nothing
// for any other text, which the number rule decides (a sign, spaces, "$" and hexadecimal digits, and
// the larger values, one of which the rule sets apart).
std::optional<std::uint32_t> PlainCodeValue(std::string_view text) {
    constexpr std::size_t kMaxPlainDigits = 6;
    if (text.empty() || text.size() > kMaxPlainDigits) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const auto digit = static_cast<unsigned char>(c - '0');
        if (digit > 9) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// A code's value by the number rule; nothing when the text is no number.
std::optional<std::uint32_t> CodeValue(std::string_view text) {
    if (const auto plain = PlainCodeValue(text)) return plain;
    if (IsNotNumber(text)) return std::nullopt;
    return static_cast<std::uint32_t>(*ParseInteger(text));
}

int DecimalDigits(std::uint32_t value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Reads at most `limit` bytes; false on a read error.
bool ReadPrefix(int fd, std::size_t limit, std::string& out) {
    out.resize(limit);
    std::size_t filled = 0;
    while (filled < limit) {
        const ssize_t got = ::read(fd, out.data() + filled, limit - filled);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    out.resize(filled);
    return true;
}

}  // namespace

Result<Key> ParseKeyFile(std::string_view bytes) {
    const auto unreadable = Result<Key>::failure(messages::kKeyFileUnreadable);
    const std::string_view content = ReadableContent(bytes);
    if (content.size() < kKeyHeaderLength) return unreadable;
    const std::string_view version = content.substr(0, 2);
    if (IsNotNumber(version)) return unreadable;
    const char widthChar = content[3];
    if (widthChar < '0' || widthChar > '9') return unreadable;

    Key key;
    key.version = std::string(version);
    key.codeWidth = static_cast<std::uint8_t>(widthChar - '0');
    const std::size_t width = key.codeWidth;
    std::size_t position = kKeyHeaderLength;
    for (auto& cell : key.codes) {
        const std::string_view text =
            position < content.size() ? content.substr(position, width) : std::string_view();
        const auto value = CodeValue(text);
        if (!value) return unreadable;
        // A code is kept as its low 16 bits, so larger and negative values wrap.
        cell = static_cast<std::uint16_t>(*value);
        position += width;
    }
    return key;
}

Result<Key> LoadKeyFile(const std::string& fileName) {
    const auto notFound = Result<Key>::failure(messages::kKeyFileNotFound);
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not block us
    if (fd < 0) return notFound;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notFound;
    }
    std::string bytes;
    const bool readWell = ReadPrefix(fd, kMaxKeyFileBytesRead, bytes);
    ::close(fd);
    if (!readWell) return Result<Key>::failure(messages::kKeyFileUnreadable);
    return ParseKeyFile(bytes);
}

bool CodesFitCodeWidth(const Key& key) {
    for (const std::uint16_t code : key.codes) {
        if (DecimalDigits(code) > key.codeWidth) return false;
    }
    return true;
}

}  // namespace veskarin
