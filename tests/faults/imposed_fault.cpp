/*
 * Breaks saving for a test by filling one of ImposedFault's two optionals, so destroying the
 * object lifts the fault. The full disk limits the process's file size and ignores the folder; the
 * other changes the folder's mode and probes that it really refuses a new file.
 */
#include "imposed_fault.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace veskarin::testing {
namespace {

constexpr std::uint64_t kBytesLeftOnAFullDisk = 16;

bool TakesANewFile(const std::string& folder) {
    const std::string probe = folder + "/.probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    struct stat info {};
    if (::stat(folder_.c_str(), &info) != 0) throw std::runtime_error("no folder " + folder_);
    // Keeps the permission bits with setuid, setgid and sticky but drops the file type: 040755
    // becomes 0755.
    previousMode_ = info.st_mode & 07777;
    ::chmod(folder_.c_str(), 0555);
    bound_.emplace();
    // A constructor that throws runs no destructor, so the old mode is put back here first.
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
        case Fault::FullDisk: fullDisk_.emplace(kBytesLeftOnAFullDisk); break;
        case Fault::ReadOnlyFolder: readOnlyFolder_.emplace(folder.toStdString()); break;
    }
}

std::vector<std::string> HiddenEntries(const QString& folder) {
    std::vector<std::string> hidden;
    // Without Hidden, Qt leaves dot files out; NoDotAndDotDot keeps "." and ".." from counting.
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name.startsWith(QLatin1Char('.'))) hidden.push_back(name.toStdString());
    }
    return hidden;
}

}  // namespace veskarin::testing
