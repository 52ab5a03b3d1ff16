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
// The name as a window shows it, whole and on one line: its valid UTF-8 as it is, each byte that is
// not part of valid UTF-8 and each control character escaped as a shell's $'...' writes them
// ("caf\xFF.txt", "a\nb.txt"). The line and paragraph separators and the characters that turn the
// direction of the text after them are escaped too, so that nothing in a name changes how the rest
// of the line reads.
QString ShownName(const QString& fileName);

// The command line's arguments after the program's name, each byte kept.
QStringList ArgumentsAsGiven(int argc, const char* const* argv);

// Whether an entry of that name exists (a symbolic link counts by what it points to).
bool ExistsLocally(const QString& name);
// Whether a file of that name exists; a folder does not count.
bool IsExistingFile(const QString& name);
// Whether that name is an ordinary file, links followed: no folder, device, FIFO or socket.
bool IsOrdinaryFile(const QString& name);

// The name after its last folder separator.
QString NameWithoutFolder(const QString& fileName);

// Each file's name without its folders, with as many of its last folders before it as it takes to
// tell it apart from every other file of the list ("a/notes.txt", "b/notes.txt"). The time it takes
// grows with the number of files (times the folders it has to go up), however many share a name.
QStringList DistinctNames(const QStringList& files);

// The file name with its extension (from the last dot in the name part) replaced by `extension`
// (".etx"), or `extension` appended when it has none.
QString WithExtension(const QString& fileName, const QString& extension);

// The file that a name picked or typed in a file dialog stands for: a name that exists is taken as it
// is (an extensionless key or README among them); a name without extension that does not exist gets
// the default extension (without the dot). Only the file name counts, not the folders on its way.
// The question before a file is replaced is about the very file that will be written: Qt's own
// dialog applies the rule before it asks; a desktop's dialog asks about the name it returns, and a
// question about the extended name follows when the rule changed that name.
QString NameWithDefaultExtension(const QString& chosen, const QString& defaultExtension);

}  // namespace veskarin
