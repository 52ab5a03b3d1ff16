#include "command_line.h"

#include <QDir>
#include <QHash>

#include <filesystem>
#include <system_error>

#include "shell/files/file_names.h"

namespace veskarin {
namespace {

// Only * and ? are wildcards; every other character stands for itself. Compared unit by unit, since
// a name may hold the escaped bytes of a name that is not UTF-8.
bool MatchesWildcards(QStringView name, QStringView pattern) {
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype lastStar = -1;  // where the pattern goes on after its last star, and the name with it
    qsizetype nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            lastStar = ++p;
            nameAtStar = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (lastStar >= 0) {
            p = lastStar;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    return p == pattern.size();
}

bool HasWildcards(QStringView name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

// The search of the command line's names, each folder listed once however many names are searched
// in it: a selection of thousands of files in one folder starts at once.
class EntrySearch {
public:
    // The first entry of the folder that the pattern names, in the order of their names, as a full
    // path in that folder. A name without wildcards can match only itself, so it is looked up directly.
    QString firstMatch(const QString& patternPath) {
        const qsizetype nameStart = patternPath.lastIndexOf(QLatin1Char('/')) + 1;
        const QString folder = patternPath.left(nameStart);
        const QString pattern = patternPath.mid(nameStart);
        if (!HasWildcards(pattern)) return !pattern.isEmpty() && ExistsLocally(patternPath) ? patternPath : QString();
        for (const QString& entry : entriesOf(folder)) {
            if (MatchesWildcards(entry, pattern)) return folder + entry;
        }
        return {};
    }

private:
    // Entries are listed with their names' bytes, whatever their encoding, and sorted by name.
    const QStringList& entriesOf(const QString& folder) {
        const auto listed = listings_.find(folder);
        if (listed != listings_.end()) return *listed;
        QStringList entries;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(LocalPath(folder), error), end; !error && entry != end;
             entry.increment(error)) {
            entries << NameFromLocal(entry->path().filename().native());
        }
        entries.sort();
        return *listings_.insert(folder, entries);
    }

    QHash<QString, QStringList> listings_;
};

}  // namespace

StartMode ExamineCommandLine(const QStringList& arguments, const QString& verb) {
    StartMode mode;
    const QString first = arguments.value(0);
    if (first.compare(verb, Qt::CaseInsensitive) == 0) {
        QStringList files;
        bool anyFile = false;
        EntrySearch search;
        for (const QString& name : arguments.mid(1)) {
            if (name.isEmpty()) continue;
            // The name found is taken in the folder it was found in: file managers pass full paths
            // and need not start the program in the file's folder.
            const QString wanted = QDir::current().absoluteFilePath(name);
            const QString file = search.firstMatch(wanted);
            const bool found = IsExistingFile(file);
            anyFile = anyFile || found;
            files << (found ? file : wanted);
        }
        // Names of which none finds a file start the normal window, as one such name does.
        if (anyFile) mode = {StartMode::Kind::Quick, files.first(), files};
        return mode;
    }
    if (!first.isEmpty() && IsExistingFile(first)) mode = {StartMode::Kind::OpenFile, first, {}};
    return mode;
}

}  // namespace veskarin
