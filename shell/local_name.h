#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace veskarin {

// File names as the system has them: bytes, most often UTF-8 but not always. A name is carried in
// a QString with each byte that is not part of valid UTF-8 held as the lone surrogate U+DC00 + byte,
// so that a name such as "l\xe9tter.etx" reaches the file system byte for byte.
QString NameFromLocal(std::string_view bytes);
// The bytes of a name for the system's file functions.
std::string LocalPath(const QString& fileName);
// The name as a window shows it: as UTF-8 when it is, as Windows-1252 otherwise.
QString ShownName(const QString& fileName);

// The command line's arguments after the program's name, each byte kept.
QStringList ArgumentsAsGiven(int argc, const char* const* argv);

// Whether an entry of that name exists (a symbolic link counts by what it points to).
bool ExistsLocally(const QString& name);
// Whether a file of that name exists; a folder does not count.
bool IsExistingFile(const QString& name);
// Whether that name is an ordinary file, links followed: no folder, device, FIFO or socket.
bool IsOrdinaryFile(const QString& name);

}  // namespace veskarin
