#pragma once

#include <QString>

#include <sys/types.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace veskarin::testing {

// Makes a folder refuse new files while it lives, even to root. Files already in the folder stay
// readable and keep their bytes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string folder_;
    mode_t previousMode_ = 0;
    std::optional<PermissionsBindRoot> bound_;
};

enum class Fault {
    FullDisk,        // every write of the process fails past a few bytes, as on a full disk
    ReadOnlyFolder,  // the folder of the file takes no new file
};
const char* FaultName(Fault fault);
inline void PrintTo(Fault fault, std::ostream* out) { *out << FaultName(fault); }

// One of the faults, imposed on saves into `folder` while the object lives.
class ImposedFault {
public:
    ImposedFault(Fault fault, const QString& folder);

private:
    std::optional<FileSizeLimit> fullDisk_;
    std::optional<ReadOnlyFolder> readOnlyFolder_;
};

// The hidden entries of a folder: a temporary file that a failed save left behind shows up here.
std::vector<std::string> HiddenEntries(const QString& folder);

}  // namespace veskarin::testing
