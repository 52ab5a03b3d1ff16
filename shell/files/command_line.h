#pragma once

#include <QString>
#include <QStringList>

namespace veskarin {

// How a program was started: on nothing, on a file to open, or with its verb on a file to run a
// quick encoding or decoding of.
struct StartMode {
    enum class Kind { Normal, OpenFile, Quick };
    Kind kind = Kind::Normal;
    // A full path in quick mode (the first of its files); in open-file mode the first argument as it
    // was given.
    QString fileName;
    // The files of a quick run, in the order given: one, or several when several names follow the verb.
    QStringList files;
};

// Reads the arguments after the program's name. A first argument equal to `verb` in any letter case
// asks for a quick run: the second is resolved against the current directory and searched as a
// pattern (* and ?, hidden entries too); the first match in its folder is the file, if it is a
// file. A name without wildcards matches only itself and is looked up directly, and a folder is
// listed once for all the patterns searched in it, so thousands of names take no longer than listing
// their folders once. Several names after the verb each go through the same search, and the quick run takes them
// all once one of them is a file; a name that finds no file stays in the list as a full path, for its
// run to report. Any other first argument naming an existing file opens it.
StartMode ExamineCommandLine(const QStringList& arguments, const QString& verb);

}  // namespace veskarin
