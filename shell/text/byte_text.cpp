#include "byte_text.h"

#include <QStringDecoder>

#include <array>
#include <cstdint>

#include "core/utf8.h"

namespace veskarin {
namespace {

// The characters of the bytes 0x80 to 0x9F; the other bytes stand for the code point of their own
// value. The five bytes Windows-1252 leaves undefined keep their own code point too, so every byte
// survives the way to the screen and back.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t Windows1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControlRange[byte - 0x80];
    return byte;
}

// The byte for a character, or -1 when Windows-1252 has none.
int UnicodeToWindows1252(char16_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return character;
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == character) return static_cast<int>(0x80 + i);
    }
    return -1;
}

}  // namespace

DisplayText ToDisplay(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        // A leading byte order mark is part of the text, so it must come back too.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return {utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))), TextEncoding::Utf8};
    }
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[static_cast<qsizetype>(i)] = QChar(Windows1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    }
    return {text, TextEncoding::Windows1252};
}

std::string FromDisplay(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252) {
        std::string bytes(static_cast<std::size_t>(text.size()), '\0');
        bool representable = true;
        for (qsizetype i = 0; i < text.size() && representable; ++i) {
            const int byte = UnicodeToWindows1252(text[i].unicode());
            representable = byte >= 0;
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(byte);
        }
        if (representable) return bytes;
    }
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace veskarin
