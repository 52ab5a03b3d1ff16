/*
 * Gives tests a temporary folder, whole-file helpers and two conditions under which file work
 * fails: permissions that bind root, and a cap on file size. Both conditions save the earlier
 * state when made and put it back when destroyed, so overlapping ones of a kind must end in
 * reverse order. Setup that fails throws std::runtime_error.
 */
#include "test_support.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veskarin::testing {
namespace {

// The calling thread's own capabilities; set raw, so that the tests need no libcap.
__user_cap_header_struct ThisThread() { return {_LINUX_CAPABILITY_VERSION_3, 0}; }

void GetCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
    auto header = ThisThread();
    if (::syscall(SYS_capget, &header, data) != 0) throw std::runtime_error("cannot read capabilities");
}

void SetCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
    auto header = ThisThread();
    if (::syscall(SYS_capset, &header, data) != 0) throw std::runtime_error("cannot set capabilities");
}

}  // namespace

PermissionsBindRoot::PermissionsBindRoot() {
    GetCapabilities(previousCapabilities_);
    // Root reads and writes anywhere by CAP_DAC_READ_SEARCH and CAP_DAC_OVERRIDE; without them the
    // permissions count for root too.
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
    std::memcpy(reduced, previousCapabilities_, sizeof reduced);
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // Only the effective bit goes; the permitted bit stays, and that is what lets the
        // destructor raise the capability again.
        reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    }
    SetCapabilities(reduced);
}

// Must run on the thread that made the object, since capset changes the calling thread alone.
PermissionsBindRoot::~PermissionsBindRoot() { SetCapabilities(previousCapabilities_); }

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veskarin-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so `pattern` must be writable and holds the
    // real path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // With an error code the removal doesn't throw out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator promises no order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings a failed write to light here; left to the stream's destructor, it would go
    // unnoticed.
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    // An empty file sets the fail bit on `content`, but str() still gives the empty string.
    content << file.rdbuf();
    return content.str();
}

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("no file " + path);
    // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
    return info.st_mode & 07777;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previousSoftLimit_ = limit.rlim_cur;
    // The hard limit stays as it was, so the destructor may raise the soft one again without
    // privilege.
    limit.rlim_cur = bytes;
    // Ignored before the limit drops, because SIGXFSZ ends the process by default; the destructor
    // undoes both in the opposite order.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot limit file sizes");
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousSoftLimit_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace veskarin::testing
