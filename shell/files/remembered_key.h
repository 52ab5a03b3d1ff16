#pragma once

#include <QString>

namespace veskarin {

// The key file used last, by either program: its full name when that file still exists (a folder
// does not count), empty otherwise.
QString RememberedKeyFile();

// Remembers the key file of that name, made a full name against the current directory, for the
// next start of either program. A name that cannot be kept is given up without a word.
void RememberKeyFile(const QString& fileName);

}  // namespace veskarin
