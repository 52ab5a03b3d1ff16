/*
 * Opens a key file once and takes both its identity and its bytes from that descriptor, so the two
 * cannot come from different files if the name is moved meanwhile.
 */
#include "loaded_key.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "messages.h"
#include "ordinary_file.h"
#include "posix_io.h"

namespace veskarin {

Result<LoadedKey> LoadKeyAndIdentity(const std::string& fileName, KeyUse use) {
    const int fd = OpenOrdinaryFile(fileName);
    if (fd < 0) return Result<LoadedKey>::failure(messages::kKeyFileNotFound);
    const std::optional<FileIdentity> file = IdentityOf(fd);
    std::string bytes(detail::kMaxKeyFileBytesRead, '\0');
    const ReadRange read = ReadFull(fd, bytes.data(), bytes.size());
    ::close(fd);
    // Tested after the close, so no failure leaves the descriptor open.
    if (!file || read.failed) return Result<LoadedKey>::failure(messages::kKeyFileUnreadable);
    // Cuts off the unread zero filling, which would otherwise be parsed as codes.
    bytes.resize(read.length);
    Result<Key> key = ParseKeyFile(bytes, use);
    if (!key) return Result<LoadedKey>::failure(key.failure());
    return LoadedKey{std::move(key.value()), *file};
}

}  // namespace veskarin
