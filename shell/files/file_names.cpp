#include "file_names.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

#include "shell/text/byte_text.h"

namespace veskarin {
namespace {

constexpr char16_t kEscapedByteBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;   // no overlong forms
        if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < secondLow || at(1) > secondHigh) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    }
    return length;
}

bool IsEscapedByte(const QString& name, qsizetype i) {
    const char16_t unit = name[i].unicode();
    return unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF &&
           (i == 0 || !name[i - 1].isHighSurrogate());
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

QString ShownName(const QString& fileName) { return ToDisplay(LocalPath(fileName)).text; }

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
    const auto tail = [](const QString& file, int depth) {
        qsizetype start = file.size();
        for (int i = 0; i < depth && start > 0; ++i) start = file.lastIndexOf(QLatin1Char('/'), start - 1);
        return start <= 0 ? file : file.mid(start + 1);
    };
    QStringList names;
    for (const QString& file : files) {
        // Another file shares the name when their tails agree at this depth; go one folder up.
        int depth = 1;
        const auto clashes = [&](int d) {
            const QString mine = tail(file, d);
            return std::any_of(files.begin(), files.end(),
                               [&](const QString& other) { return other != file && tail(other, d) == mine; });
        };
        while (clashes(depth) && tail(file, depth) != file) ++depth;
        names << tail(file, depth);
    }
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
