#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/text/byte_text.h"

namespace veskarin {

// A memo over a byte string. It shows the bytes as UTF-8 when they are valid UTF-8 and as
// Windows-1252 otherwise, remembers which, and gives them back the same way, so a loaded file
// survives being shown and taken back byte for byte; each line break comes back as CR LF. Only CR,
// LF and CR LF are line breaks: U+2028 and U+2029, and U+FDD0 and U+FDD1 (which Qt's documents use
// to mark frames), typed, pasted, dropped or shown, come back as themselves, and so does what is
// copied out of the memo. Shift+Return makes a line break as Return does.
// Ctrl+Tab and Ctrl+Shift+Tab leave the memo also where Tab is a character.
class ByteMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ByteMemo(QWidget* parent = nullptr);

    // Shows the bytes; a lone LF, a lone CR and CR LF each make one line. Emits changed() only when
    // the memo's text differs from what it held.
    void setBytes(std::string_view bytes);
    std::string bytes() const;
    // What bytes() would give, counted: a line break counts two.
    std::size_t byteLength() const;

    // The most bytes that typing and pasting may bring the memo to; 0 is no limit. A change that does
    // not lengthen the text always goes through.
    void setMaxLength(std::size_t maxLength) { maxLength_ = maxLength; }
    void setCentred(bool centred);
    // Shows the bytes, or centred in their place the notice when they are longer than a memo shows.
    void showBytesOrNotice(std::string_view bytes, std::string_view notice);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

signals:
    // The memo's text changed, by typing or by the program.
    void changed();

private:
    // Tabs stop every 8 average characters of the memo's font, as in text editors.
    void setTabStops();
    void onTextChanged();
    // The memo's text: line breaks as LF, every other character as itself.
    QString memoText() const;
    void showText(const QString& text);
    void insertAtCursor(const QString& text);
    std::string bytesOf(const QString& text) const;
    bool lengthensPastLimit(const QString& text) const;

    TextEncoding encoding_ = TextEncoding::Utf8;
    std::size_t maxLength_ = 0;
    QString shownText_;  // the memo's text as last accepted
    int shownCursor_ = 0;
    bool settingText_ = false;
    bool building_ = false;  // the document is being filled; its changes are taken at the end
};

}  // namespace veskarin
