#pragma once

#include <QString>

#include <string>
#include <string_view>

// Inside the programs a text is a byte string. On screen and on the clipboard it is UTF-8 when the
// bytes are valid UTF-8, and Windows-1252 otherwise, so that a loaded file survives being shown and
// taken back byte for byte.
namespace veskarin {

enum class TextEncoding { Utf8, Windows1252 };

struct DisplayText {
    QString text;
    TextEncoding encoding;
};

DisplayText ToDisplay(std::string_view bytes);

// Back to bytes in the encoding the text was shown in. A Windows-1252 text holding a character that
// Windows-1252 cannot represent (one typed or pasted since) is given back whole as UTF-8 instead, so
// nothing the user typed is lost. Line breaks are left as they are.
std::string FromDisplay(const QString& text, TextEncoding encoding);

}  // namespace veskarin
