#include "file_names.h"

#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

#include <algorithm>

#include "core/utf8.h"

namespace veskarin {
namespace {

constexpr char16_t kEscapedByteBase = 0xDC00;

bool IsEscapedByte(const QString& name, qsizetype i) {
    const char16_t unit = name[i].unicode();
    return unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF &&
           (i == 0 || !name[i - 1].isHighSurrogate());
}

// Characters that would break the shown line or turn the direction of the text after them: the
// control characters (C0, DEL and C1), the line and paragraph separators, and the embeddings,
// overrides and isolates of bidirectional text.
bool BreaksTheLine(const QString& character) {
    if (character.size() != 1) return false;
    const char16_t unit = character[0].unicode();
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029 ||
           (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

// The bytes as a shell's $'...' writes them: the common control characters by their letters
// ("\n"), any other byte in hexadecimal ("\xFF").
QString EscapedBytes(std::string_view bytes) {
    constexpr std::string_view kLetters = "abtnvfr";  // of the bytes 7 to 13
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    QString escaped;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        escaped += QLatin1Char('\\');
        if (value >= 7 && value <= 13) {
            escaped += QLatin1Char(kLetters[value - 7]);
        } else {
            escaped += QLatin1Char('x');
            escaped += QLatin1Char(kHexDigits[value >> 4]);
            escaped += QLatin1Char(kHexDigits[value & 0xF]);
        }
    }
    return escaped;
}

}  // namespace

QString NameFromLocal(std::string_view bytes) {
    QString name;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = Utf8SequenceLength(bytes.substr(i));
        if (length == 0) {
            name += QChar(static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            name += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(length));
            i += length;
        }
    }
    return name;
}

std::string LocalPath(const QString& fileName) {
    std::string path;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= fileName.size(); ++i) {
        const bool escaped = i < fileName.size() && IsEscapedByte(fileName, i);
        if (i < fileName.size() && !escaped) continue;
        path += fileName.mid(runStart, i - runStart).toUtf8().toStdString();
        if (escaped) path += static_cast<char>(fileName[i].unicode() - kEscapedByteBase);
        runStart = i + 1;
    }
    return path;
}

QString ShownName(const QString& fileName) {
    const std::string bytes = LocalPath(fileName);
    QString shown;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::string_view rest = std::string_view(bytes).substr(i);
        const std::size_t length = Utf8SequenceLength(rest);
        const std::string_view sequence = rest.substr(0, std::max<std::size_t>(length, 1));  // one byte if not UTF-8
        const QString character = QString::fromUtf8(sequence.data(), static_cast<qsizetype>(sequence.size()));
        shown += length == 0 || BreaksTheLine(character) ? EscapedBytes(sequence) : character;
        i += sequence.size();
    }
    return shown;
}

QStringList ArgumentsAsGiven(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << NameFromLocal(argv[i]);
    return arguments;
}

bool ExistsLocally(const QString& name) {
    struct stat info {};
    return ::stat(LocalPath(name).c_str(), &info) == 0;
}

bool IsExistingFile(const QString& name) {
    struct stat info {};
    return ::stat(LocalPath(name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

QString NameWithoutFolder(const QString& fileName) { return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1); }

QStringList DistinctNames(const QStringList& files) {
    // A name's last `depth` parts; all of it once the path has no more.
    const auto tail = [](QStringView file, int depth) {
        qsizetype start = file.size();
        for (int i = 0; i < depth && start > 0; ++i) start = file.lastIndexOf(QLatin1Char('/'), start - 1);
        return start <= 0 ? file : file.mid(start + 1);
    };
    // A file named twice is one file: it shares its name with no other.
    QStringList distinct = files;
    distinct.removeDuplicates();
    // Each round counts the files' tails at one depth more and settles the files whose tail no other
    // file shares, or that are whole already; the others go on to the next round.
    QHash<QString, QString> shown;
    QStringList shared = distinct;
    for (int depth = 1; !shared.isEmpty(); ++depth) {
        QHash<QStringView, int> filesWithTail;
        for (const QString& file : distinct) ++filesWithTail[tail(file, depth)];
        QStringList stillShared;
        for (const QString& file : shared) {
            const QStringView mine = tail(file, depth);
            if (filesWithTail.value(mine) > 1 && mine.size() < file.size()) {
                stillShared << file;
            } else {
                shown.insert(file, mine.toString());
            }
        }
        shared = std::move(stillShared);
    }
    QStringList names;
    for (const QString& file : files) names << shown.value(file);
    return names;
}

QString WithExtension(const QString& fileName, const QString& extension) {
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot >= nameStart ? fileName.left(dot) : fileName) + extension;
}

QString NameWithDefaultExtension(const QString& chosen, const QString& defaultExtension) {
    const QFileInfo file(chosen);
    if (defaultExtension.isEmpty() || file.exists() || file.fileName().contains(QLatin1Char('.'))) return chosen;
    return chosen + QLatin1Char('.') + defaultExtension;
}

bool IsOrdinaryFile(const QString& name) {
    struct stat info {};
    return ::stat(LocalPath(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace veskarin
