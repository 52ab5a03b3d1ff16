#include "byte_memo.h"

#include "window_messages.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace veskarin {
namespace {

// The document keeps nbsp and NUL in its raw text (plain text would turn nbsp into a space);
// paragraphs are separated there by U+2029, soft breaks by U+2028.
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kLineSeparator = 0x2028;

std::string WithUnixLineBreaks(std::string_view bytes) {
    std::string lines;
    lines.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            lines += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            lines += bytes[i];
        }
    }
    return lines;
}

}  // namespace

ByteMemo::ByteMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &ByteMemo::onTextChanged);
    setTabStops();
}

void ByteMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) setTabStops();
}

void ByteMemo::setTabStops() {
    constexpr int kCharactersPerTab = 8;
    setTabStopDistance(kCharactersPerTab * QFontMetricsF(font()).averageCharWidth());
}

void ByteMemo::setBytes(std::string_view bytes) {
    const DisplayText display = ToDisplay(WithUnixLineBreaks(bytes));
    encoding_ = display.encoding;
    QString raw = display.text;
    raw.replace(QLatin1Char('\n'), QChar(kParagraphSeparator));
    if (raw == shownText_) return;
    settingText_ = true;
    setPlainText(display.text);
    settingText_ = false;
}

std::string ByteMemo::bytesOf(const QString& rawText) const {
    QString text = rawText;
    text.replace(QChar(kParagraphSeparator), QStringLiteral("\r\n"));
    text.replace(QChar(kLineSeparator), QStringLiteral("\r\n"));
    return FromDisplay(text, encoding_);
}

std::string ByteMemo::bytes() const { return bytesOf(shownText_); }

std::size_t ByteMemo::byteLength() const { return bytes().size(); }

void ByteMemo::setCentred(bool centred) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
}

void ByteMemo::showBytesOrNotice(std::string_view bytes, std::string_view notice) {
    const bool tooLong = bytes.size() > kLongestShownText;
    setCentred(tooLong);
    setBytes(tooLong ? notice : bytes);
}

bool ByteMemo::lengthensPastLimit(const QString& rawText) const {
    const std::size_t length = bytesOf(rawText).size();
    return length > maxLength_ && length > bytesOf(shownText_).size();
}

void ByteMemo::onTextChanged() {
    const QString raw = document()->toRawText();
    if (raw == shownText_) return;
    if (!settingText_ && maxLength_ != 0 && lengthensPastLimit(raw)) {
        // Typing or pasting past the limit is refused as a whole; a text that a load or a change of
        // line breaks made longer than the limit can still be edited down.
        settingText_ = true;
        setPlainText(shownText_);
        QTextCursor cursor = textCursor();
        cursor.setPosition(std::min(shownCursor_, static_cast<int>(shownText_.size())));
        setTextCursor(cursor);
        settingText_ = false;
        return;
    }
    shownText_ = raw;
    shownCursor_ = textCursor().position();
    emit changed();
}

}  // namespace veskarin
