#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace veskarin {

// Writes a file so that a failure never leaves a half-written or emptied file where a good one stood:
// the bytes go to a temporary file in the same folder, which is flushed and renamed over the target
// only by commit(). Whatever was not committed is removed when the writer goes away.
class AtomicFile {
public:
    enum class Permissions {
        Ordinary,   // those of the file replaced, or 0666 less the umask for a new one
        OwnerOnly,  // 0600, for key files
    };

    explicit AtomicFile(std::string target, Permissions permissions = Permissions::Ordinary);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary file could not be made; nothing can be written then.
    bool open();
    bool write(std::string_view bytes);
    enum class Replace { Yes, No };
    // Flushes, closes and renames over the target; false on any failure, or when the target exists
    // and `replace` is No.
    bool commit(Replace replace = Replace::Yes);
    void discard();

    const std::string& target() const { return target_; }
    // The temporary file being written, empty when none; for removing it should the program be
    // interrupted.
    const std::string& temporaryPath() const { return temporary_; }

private:
    std::string target_;
    std::string temporary_;
    Permissions permissions_;
    int fd_ = -1;
    bool failed_ = false;
    static constexpr off_t kWritebackBytes = 8 * 1024 * 1024;
    off_t written_ = 0;
    off_t writebackFrom_ = 0;
};

// Writes `bytes` as the whole content of `target`, atomically; false on any failure.
bool WriteFileAtomically(const std::string& target, std::string_view bytes,
                         AtomicFile::Permissions permissions = AtomicFile::Permissions::Ordinary);

}  // namespace veskarin
