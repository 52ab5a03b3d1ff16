#include <unistd.h>

#include <cerrno>

#include "atomic_file.h"
#include "key_generation.h"
#include "key_table.h"
#include "messages.h"
#include "ordinary_file.h"
#include "posix_io.h"

// Key files on the file system: the half of key_table.h and key_generation.h that touches files,
// apart so that a build without files (the page's) takes the rest alone.
namespace veskarin {
namespace {

// Reads at most `limit` bytes; false on a read error.
bool ReadPrefix(int fd, std::size_t limit, std::string& out) {
    out.resize(limit);
    const ReadRange range = ReadFull(fd, out.data(), limit);
    out.resize(range.length);
    return !range.failed;
}

}  // namespace

Result<Key> LoadKeyFile(const std::string& fileName, KeyUse use) {
    const auto notFound = Result<Key>::failure(messages::kKeyFileNotFound);
    const int fd = OpenOrdinaryFile(fileName);
    if (fd < 0) return notFound;
    std::string bytes;
    const bool readWell = ReadPrefix(fd, detail::kMaxKeyFileBytesRead, bytes);
    ::close(fd);
    if (!readWell) return Result<Key>::failure(messages::kKeyFileUnreadable);
    return ParseKeyFile(bytes, use);
}

Failure WriteKeyFile(const std::string& fileName, const KeyCodes& codes, AtomicFile::Replace replace) {
    AtomicFile file(fileName, AtomicFile::Permissions::OwnerOnly);
    if (!file.open()) return messages::kCannotCreateKeyFile;
    if (!file.write(RenderKeyFile(codes))) return messages::kCannotWriteKeyFile;
    if (!file.commit(replace)) {
        // No file can be made where a folder, or (without replacing) another file, stands.
        return errno == EEXIST || errno == EISDIR ? messages::kCannotCreateKeyFile : messages::kCannotWriteKeyFile;
    }
    return std::nullopt;
}

}  // namespace veskarin
