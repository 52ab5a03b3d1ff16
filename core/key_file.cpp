#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "atomic_file.h"
#include "key_generation.h"
#include "key_table.h"
#include "loaded_key.h"
#include "messages.h"
#include "ordinary_file.h"
#include "posix_io.h"

// Key files on the file system: the half of key_table.h and key_generation.h that touches files,
// and loaded_key.h, apart so that a build without files (the page's) takes the rest alone.
namespace veskarin {

Result<LoadedKey> LoadKeyAndIdentity(const std::string& fileName, KeyUse use) {
    const int fd = OpenOrdinaryFile(fileName);
    if (fd < 0) return Result<LoadedKey>::failure(messages::kKeyFileNotFound);
    const std::optional<FileIdentity> file = IdentityOf(fd);
    std::string bytes(detail::kMaxKeyFileBytesRead, '\0');
    const ReadRange read = ReadFull(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (!file || read.failed) return Result<LoadedKey>::failure(messages::kKeyFileUnreadable);
    bytes.resize(read.length);
    Result<Key> key = ParseKeyFile(bytes, use);
    if (!key) return Result<LoadedKey>::failure(key.failure());
    return LoadedKey{std::move(key.value()), *file};
}

Result<Key> LoadKeyFile(const std::string& fileName, KeyUse use) {
    Result<LoadedKey> loaded = LoadKeyAndIdentity(fileName, use);
    if (!loaded) return Result<Key>::failure(loaded.failure());
    return std::move(loaded->key);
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
