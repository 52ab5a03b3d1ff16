#pragma once

#include <linux/capability.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomic_file.h"
#include "test_keys.h"  // IWYU pragma: export

namespace veskarin::testing {

// While it lives, permissions bind root as they bind any user: the calling thread (which runs the
// windows and all their file work) loses its power to override them, for reading and for writing.
class PermissionsBindRoot {
public:
    PermissionsBindRoot();
    ~PermissionsBindRoot();
    PermissionsBindRoot(const PermissionsBindRoot&) = delete;
    PermissionsBindRoot& operator=(const PermissionsBindRoot&) = delete;

private:
    __user_cap_data_struct previousCapabilities_[_LINUX_CAPABILITY_U32S_3]{};
};

// Stands in for the kernel's calls of the file writer while it lives.
class SystemCallsReplaced {
public:
    explicit SystemCallsReplaced(AtomicFileSystemCalls calls) : previous_(AtomicFileSystem()) {
        AtomicFileSystem() = calls;
    }
    ~SystemCallsReplaced() { AtomicFileSystem() = previous_; }
    SystemCallsReplaced(const SystemCallsReplaced&) = delete;
    SystemCallsReplaced& operator=(const SystemCallsReplaced&) = delete;

private:
    AtomicFileSystemCalls previous_;
};

// A folder of its own under the system's temporary folder, removed with all it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Names of the entries in the folder, sorted; temporary files left behind show up here.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
unsigned ModeOf(const std::string& path);

// While alive, writing a file past `bytes` fails (EFBIG) instead of raising SIGXFSZ: a full disk
// that even root cannot write past.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t previousSoftLimit_;
    void (*previousHandler_)(int);
};

}  // namespace veskarin::testing
