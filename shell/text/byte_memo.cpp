#include "byte_memo.h"

#include "shell/text/window_messages.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <iterator>

namespace veskarin {
namespace {

// The document separates its lines with U+2029, marks its frames with U+FDD0 and U+FDD1 (and turns
// any of the three into a line break on insertion), and keeps U+2028 as a character. Each of the
// three in the text itself therefore stands in the document as a U+2028 that carries, in this
// property, the character it stands for.
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kStoodFor[] = {0x2029, 0xFDD0, 0xFDD1};
constexpr int kStandsFor = QTextFormat::UserProperty + 1;

bool IsStoodFor(QChar character) {
    return std::find(std::begin(kStoodFor), std::end(kStoodFor), character.unicode()) != std::end(kStoodFor);
}

// Whether the text needs the insertion below: it holds a character that needs a stand-in, or a
// U+2028, which must not take over the mark of a stand-in it follows.
bool HoldsSeparator(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar character) { return character == QChar(kLineSeparator) || IsStoodFor(character); });
}

// Inserts the text at the cursor, each character that needs a stand-in as a marked U+2028. Every
// part gets its format explicitly: a U+2028 typed after a marked one must not take the mark over.
void InsertWithSeparators(QTextCursor& cursor, const QString& text) {
    QTextCharFormat plain = cursor.charFormat();
    plain.clearProperty(kStandsFor);
    qsizetype partStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsStoodFor(text[i])) continue;
        if (i > partStart) cursor.insertText(text.mid(partStart, i - partStart), plain);
        if (i < text.size()) {
            QTextCharFormat marked = plain;
            marked.setProperty(kStandsFor, static_cast<int>(text[i].unicode()));
            cursor.insertText(QString(QChar(kLineSeparator)), marked);
        }
        partStart = i + 1;
    }
}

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

void ByteMemo::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool backward = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(!backward);
        return event->accept();
    }
    if (isReadOnly()) return QPlainTextEdit::keyPressEvent(event);
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent lineBreak(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        return QPlainTextEdit::keyPressEvent(&lineBreak);
    }
    if (HoldsSeparator(event->text())) {
        insertAtCursor(event->text());
        return event->accept();
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ByteMemo::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText() || !HoldsSeparator(source->text())) {
        return QPlainTextEdit::insertFromMimeData(source);
    }
    insertAtCursor(source->text());
}

QMimeData* ByteMemo::createMimeDataFromSelection() const {
    // A position in the document is an index into the memo's text: a line break takes one in both.
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(memoText().mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()));
    return data;
}

void ByteMemo::insertAtCursor(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    InsertWithSeparators(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString ByteMemo::memoText() const {
    QString text;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block != document()->firstBlock()) text += QLatin1Char('\n');
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            QString characters = part.fragment().text();
            const QTextCharFormat format = part.fragment().charFormat();
            if (format.hasProperty(kStandsFor)) {
                characters.replace(QChar(kLineSeparator), QChar(static_cast<char16_t>(format.intProperty(kStandsFor))));
            }
            text += characters;
        }
    }
    return text;
}

void ByteMemo::showText(const QString& text) {
    building_ = true;
    QString shown = text;
    for (QChar& character : shown) {
        if (IsStoodFor(character)) character = QChar(kLineSeparator);
    }
    setPlainText(shown);
    if (shown != text) {
        // Marking is part of showing, not an edit to undo.
        document()->setUndoRedoEnabled(false);
        for (qsizetype at = 0; at < text.size(); ++at) {
            if (!IsStoodFor(text[at])) continue;
            QTextCharFormat marked;
            marked.setProperty(kStandsFor, static_cast<int>(text[at].unicode()));
            QTextCursor standIn(document());
            standIn.setPosition(static_cast<int>(at));
            standIn.setPosition(static_cast<int>(at + 1), QTextCursor::KeepAnchor);
            standIn.mergeCharFormat(marked);
        }
        document()->setUndoRedoEnabled(true);
    }
    building_ = false;
}

void ByteMemo::setBytes(std::string_view bytes) {
    const DisplayText display = ToDisplay(WithUnixLineBreaks(bytes));
    encoding_ = display.encoding;
    if (display.text == shownText_) return;
    settingText_ = true;
    showText(display.text);
    onTextChanged();
    settingText_ = false;
}

std::string ByteMemo::bytesOf(const QString& text) const {
    QString withBreaks = text;
    withBreaks.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromDisplay(withBreaks, encoding_);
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

bool ByteMemo::lengthensPastLimit(const QString& text) const {
    const std::size_t length = bytesOf(text).size();
    return length > maxLength_ && length > bytesOf(shownText_).size();
}

void ByteMemo::onTextChanged() {
    if (building_) return;
    const QString text = memoText();
    if (text == shownText_) return;
    if (!settingText_ && maxLength_ != 0 && lengthensPastLimit(text)) {
        // Typing or pasting past the limit is refused as a whole; a text that a load or a change of
        // line breaks made longer than the limit can still be edited down.
        settingText_ = true;
        showText(shownText_);
        QTextCursor cursor = textCursor();
        cursor.setPosition(std::min(shownCursor_, static_cast<int>(shownText_.size())));
        setTextCursor(cursor);
        settingText_ = false;
        return;
    }
    shownText_ = text;
    shownCursor_ = textCursor().position();
    emit changed();
}

}  // namespace veskarin
