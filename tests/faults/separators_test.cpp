// Characters that Qt's text documents take for their own marks, as text copied from web pages and
// word processors holds them, go through the encoder and back out of the decoder as the same bytes,
// whichever way they came into the window: U+2028 and U+2029, and U+FDD0 and U+FDD1 (which mark a
// document's frames).
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <tuple>

#include "program_test.h"
#include "shell/text/byte_memo.h"
#include "shell/text/byte_text.h"

namespace veskarin::testing {
namespace {

const std::string kLs = "\xe2\x80\xa8";
const std::string kPs = "\xe2\x80\xa9";
const std::string kFrameStart = "\xef\xb7\x90";  // U+FDD0
const std::string kFrameEnd = "\xef\xb7\x91";    // U+FDD1

// A text in pieces, each of the characters a piece of its own, as a key gives it when typed.
struct Page {
    const char* name;
    std::vector<std::string> pieces;
    std::string text() const {
        std::string joined;
        for (const std::string& piece : pieces) joined += piece;
        return joined;
    }
};
const Page kPages[] = {
    {"Separators", {"Copied from a web page:", kPs, "first line", kLs, "second line", kPs, "the end!!!!"}},
    // Side by side with each other and with the separators, each stays what it is.
    {"FrameMarks", {"a", kFrameStart, "b", kFrameEnd, "c", kFrameEnd, kFrameStart, kLs, "d", kPs, kFrameEnd}},
    // And without a separator beside them, which they must not wait for to be kept.
    {"FrameMarksAlone", {"a", kFrameStart, "b", kFrameEnd, "c"}},
};

void PrintTo(const Page& page, std::ostream* out) { *out << page.name; }

enum class Way { Pasted, Typed, Loaded, DroppedFile, DroppedText };

std::string WayName(Way way) {
    switch (way) {
        case Way::Pasted: return "Pasted";
        case Way::Typed: return "Typed";
        case Way::Loaded: return "Loaded";
        case Way::DroppedFile: return "DroppedFile";
        case Way::DroppedText: return "DroppedText";
    }
    return "";
}
void PrintTo(Way way, std::ostream* out) { *out << WayName(way); }

class Separators : public ProgramTest, public ::testing::WithParamInterface<std::tuple<Way, Page>> {
protected:
    const Page& page() const { return std::get<1>(GetParam()); }
    void typeIntoMemo() {
        auto* memo = control<ByteMemo>("mmoInitial");
        memo->setFocus();
        for (const std::string& piece : page().pieces) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromStdString(piece));
            QApplication::sendEvent(memo, &key);
        }
        ASSERT_EQ(memo->bytes(), page().text());
    }
    // Drags the data over the widget and drops it there, as a copy.
    static void drop(QWidget* target, const QMimeData& data) {
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(QPoint(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent dropped(QPointF(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        ASSERT_TRUE(dropped.isAccepted());
    }
    // The code of the page as the encoder's window makes it, the text coming in the way of the test.
    std::string encodeInWindow() {
        const std::string text = page().text();
        setProgram(Program::Encoder);
        start();
        window().show();
        QMimeData data;
        switch (std::get<0>(GetParam())) {
            case Way::Pasted:
                desktop.clipboard = QString::fromStdString(text);
                click("bbnPaste");
                break;
            case Way::Typed: typeIntoMemo(); break;
            case Way::Loaded:
                sandbox.writeBytes("page.txt", text);
                desktop.answer("dlgLoadInitial", sandbox.path("page.txt"));
                click("bbnLoad");
                break;
            case Way::DroppedFile:
                sandbox.writeBytes("page.txt", text);
                data.setUrls({QUrl::fromLocalFile(sandbox.path("page.txt"))});
                drop(&window(), data);
                break;
            case Way::DroppedText:
                data.setText(QString::fromStdString(text));
                drop(control<ByteMemo>("mmoInitial")->viewport(), data);
                break;
        }
        EXPECT_EQ(control<ByteMemo>("mmoInitial")->bytes(), text);
        control<QLineEdit>("edtKeyFile")->setText(key);
        click("bbnEncode");
        return result();
    }
};

TEST_P(Separators, ComeBackAsTheSameBytes) {
    const std::string text = page().text();
    const std::string code = encodeInWindow();
    EXPECT_EQ(textOf(code), text);

    setProgram(Program::Decoder);
    start();
    window().show();
    desktop.clipboard = QString::fromStdString(code);
    click("bbnPaste");
    control<QLineEdit>("edtKeyFile")->setText(key);
    click("bbnDecode");
    EXPECT_EQ(result(), text);
    EXPECT_EQ(control<ByteMemo>("mmoText")->bytes(), text);

    click("bbnCopy");
    ASSERT_TRUE(desktop.clipboard.has_value());
    EXPECT_EQ(FromDisplay(*desktop.clipboard, TextEncoding::Utf8), text);
    auto* shown = control<ByteMemo>("mmoText");
    shown->selectAll();
    QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text) << "copied out of the memo";

    desktop.answer("dlgSaveText", sandbox.path("page-back.txt"));
    click("bbnSaveText");
    EXPECT_EQ(sandbox.readBytes("page-back.txt"), text);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Separators,
    ::testing::Combine(::testing::Values(Way::Pasted, Way::Typed, Way::Loaded, Way::DroppedFile, Way::DroppedText),
                       ::testing::ValuesIn(kPages)),
    [](const auto& info) { return WayName(std::get<0>(info.param)) + std::get<1>(info.param).name; });

}  // namespace
}  // namespace veskarin::testing
