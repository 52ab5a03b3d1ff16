/*
 * Feeds a live text widget through key events, pastes and whole texts, then compares the bytes it
 * gives back with the bytes that went in. Each test gets a fresh memo from the fixture. Most of
 * them watch U+2028 and U+2029, which a Qt text document uses as breaks of its own, so the memo
 * has to keep them apart from real line breaks on every way in and out.
 */
#include "shell/text/byte_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace veskarin {
namespace {

// U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR in UTF-8: characters of the text, no line breaks.
const std::string kLs = "\xe2\x80\xa8";
const std::string kPs = "\xe2\x80\xa9";

class ByteMemoTest : public ::testing::Test {
protected:
    ByteMemo memo;

    // Sends the whole string as the text of one key press, so a three-byte separator arrives as a
    // single character.
    void type(const std::string& utf8) {
        const QString text = QString::fromStdString(utf8);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&memo, &press);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&memo, key, modifiers);
    }
};

TEST_F(ByteMemoTest, ShownSeparatorsComeBackAsThemselves) {
    const std::string cases[] = {
        "a" + kLs + "b" + kPs + "c",
        kPs + kPs + kLs + "\r\n" + kPs,
        "line\r\n" + kPs + "\xc2\xa0nbsp" + kLs,
    };
    for (const std::string& text : cases) {
        memo.setBytes(text);
        EXPECT_EQ(memo.bytes(), text);
        // The length counts bytes, not characters: the first case has 5 characters but 1 + 3 + 1 +
        // 3 + 1 = 9 bytes.
        EXPECT_EQ(memo.byteLength(), text.size());
    }
}

TEST_F(ByteMemoTest, TypedAndPastedSeparatorsComeBackAsThemselves) {
    type("a");
    type(kPs);
    type(kLs);  // right after a U+2029, which the memo marks: the mark is not taken over
    type("b");
    QApplication::clipboard()->setText(QString::fromStdString(kLs + "c" + kPs + "d\ne"));
    press(Qt::Key_V, Qt::ControlModifier);
    // The bare line feed in the pasted text comes back as CR LF, while the separators around it
    // stay as they were.
    EXPECT_EQ(memo.bytes(), "a" + kPs + kLs + "b" + kLs + "c" + kPs + "d\r\ne");

    press(Qt::Key_Z, Qt::ControlModifier);  // the paste goes back in one step
    EXPECT_EQ(memo.bytes(), "a" + kPs + kLs + "b");
}

TEST_F(ByteMemoTest, ShiftReturnIsALineBreakAsReturnIs) {
    type("a");
    press(Qt::Key_Return, Qt::ShiftModifier);
    type("b");
    press(Qt::Key_Return);
    EXPECT_EQ(memo.bytes(), "a\r\nb\r\n");
}

TEST_F(ByteMemoTest, CopyingOutOfTheMemoKeepsTheSeparators) {
    for (const bool readOnly : {false, true}) {
        memo.setReadOnly(readOnly);
        memo.setBytes("x" + kPs + "y" + kLs + "z\r\n\xc2\xa0");
        memo.selectAll();
        press(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "x" + kPs + "y" + kLs + "z\n\xc2\xa0") << readOnly;
    }
}

TEST_F(ByteMemoTest, TheLimitCountsTheSeparatorsAsTheirBytes) {
    memo.setMaxLength(7);
    memo.setBytes("ab" + kPs);
    type(kLs);
    EXPECT_EQ(memo.bytes(), "ab" + kPs);  // 8 bytes would be past the limit
    type("c");
    type("d");
    // Two letters and the three bytes of U+2029 make 5, so c and d fill the limit of 7 exactly;
    // the refused separator has used up none of it.
    EXPECT_EQ(memo.bytes(), "ab" + kPs + "cd");
}

}  // namespace
}  // namespace veskarin
