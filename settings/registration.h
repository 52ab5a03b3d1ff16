#pragma once

#include "core/result.h"

#include <string>

namespace veskarin {

// The installation's step for the current user. A missing settings file is created (with its
// folders, readable by the user alone) holding InstallPath = `installFolder`, LastTopPos "0" and
// LastLeftPos "-1". An existing file gets the new InstallPath and keeps its saved position; when its
// key or values are missing or damaged, the key is written afresh (keeping the position when it was
// still readable). Every other line of the file stays as it was. The file is replaced atomically.
Failure RegisterInstallation(const std::string& settingsFile, const std::string& installFolder);

}  // namespace veskarin
