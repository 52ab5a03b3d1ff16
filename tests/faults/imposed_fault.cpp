#include "imposed_fault.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace veskarin::testing {
namespace {

constexpr std::uint64_t kBytesLeftOnAFullDisk = 16;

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

bool TakesANewFile(const std::string& folder) {
    const std::string probe = folder + "/.probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

PermissionsBindRoot::PermissionsBindRoot() {
    GetCapabilities(previousCapabilities_);
    // Root writes anywhere by CAP_DAC_OVERRIDE; without it the permissions count for root too.
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
    std::memcpy(reduced, previousCapabilities_, sizeof reduced);
    reduced[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    SetCapabilities(reduced);
}

PermissionsBindRoot::~PermissionsBindRoot() { SetCapabilities(previousCapabilities_); }

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    struct stat info {};
    if (::stat(folder_.c_str(), &info) != 0) throw std::runtime_error("no folder " + folder_);
    previousMode_ = info.st_mode & 07777;
    ::chmod(folder_.c_str(), 0555);
    bound_.emplace();
    if (TakesANewFile(folder_)) {
        bound_.reset();
        ::chmod(folder_.c_str(), previousMode_);
        throw std::runtime_error("cannot make " + folder_ + " read-only");
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    bound_.reset();
    ::chmod(folder_.c_str(), previousMode_);
}

const char* FaultName(Fault fault) { return fault == Fault::FullDisk ? "FullDisk" : "ReadOnlyFolder"; }

ImposedFault::ImposedFault(Fault fault, const QString& folder) {
    switch (fault) {
        case Fault::FullDisk:
            fullDisk_.emplace(kBytesLeftOnAFullDisk);
            break;
        case Fault::ReadOnlyFolder:
            readOnlyFolder_.emplace(folder.toStdString());
            break;
    }
}

std::vector<std::string> HiddenEntries(const QString& folder) {
    std::vector<std::string> hidden;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name.startsWith(QLatin1Char('.'))) hidden.push_back(name.toStdString());
    }
    return hidden;
}

}  // namespace veskarin::testing
