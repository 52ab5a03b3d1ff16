#include "command_line.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace veskarin {
namespace {

bool IsExistingFile(const QString& name) {
    const QFileInfo info(name);
    return info.exists() && !info.isDir();
}

// Only * and ? are wildcards; every other character stands for itself.
QRegularExpression WildcardPattern(const QString& pattern) {
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*')) {
            expression += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            expression += QLatin1Char('.');
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption);
}

// The first entry of the folder that the pattern names, in the listing's order, as a full path in
// that folder.
QString FirstMatch(const QString& patternPath) {
    const QFileInfo pattern(patternPath);
    const QRegularExpression wildcard = WildcardPattern(pattern.fileName());
    const QDir folder = pattern.dir();
    const auto entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (wildcard.match(entry).hasMatch()) return folder.absoluteFilePath(entry);
    }
    return {};
}

}  // namespace

StartMode ExamineCommandLine(const QStringList& arguments, const QString& verb) {
    StartMode mode;
    const QString first = arguments.value(0);
    if (first.compare(verb, Qt::CaseInsensitive) == 0) {
        const QString second = arguments.value(1);
        if (second.isEmpty()) return mode;
        // The name found is taken in the folder it was found in: file managers pass full paths and
        // need not start the program in the file's folder.
        const QString file = FirstMatch(QDir::current().absoluteFilePath(second));
        if (IsExistingFile(file)) mode = {StartMode::Kind::Quick, file};
        return mode;
    }
    if (!first.isEmpty() && IsExistingFile(first)) mode = {StartMode::Kind::OpenFile, first};
    return mode;
}

QString NameWithoutFolder(const QString& fileName) {
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString WithExtension(const QString& fileName, const QString& extension) {
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot >= nameStart ? fileName.left(dot) : fileName) + extension;
}

}  // namespace veskarin
