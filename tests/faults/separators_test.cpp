// U+2028 and U+2029, as text copied from web pages and word processors holds them, go through the
// encoder and back out of the decoder as the same bytes, whichever way they came into the window.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include "program_test.h"
#include "shell/text/byte_memo.h"
#include "shell/text/byte_text.h"

namespace veskarin::testing {
namespace {

const std::string kLs = "\xe2\x80\xa8";
const std::string kPs = "\xe2\x80\xa9";
const std::string kPage = "Copied from a web page:" + kPs + "first line" + kLs + "second line" + kPs + "the end!!!!";

enum class Way { Pasted, Typed, Loaded };

class Separators : public ProgramTest, public ::testing::WithParamInterface<Way> {
protected:
    void typeIntoMemo(const std::string& text) {
        auto* memo = control<ByteMemo>("mmoInitial");
        memo->setFocus();
        // Each piece goes in as one key's text, the separators as a keyboard layout or a compose key
        // gives them.
        for (const std::string& piece : {std::string("Copied from a web page:"), kPs, std::string("first line"), kLs,
                                         std::string("second line"), kPs, std::string("the end!!!!")}) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromStdString(piece));
            QApplication::sendEvent(memo, &key);
        }
        ASSERT_EQ(memo->bytes(), text);
    }
    // The code of `text` as the encoder's window makes it, the text coming in the way of the test.
    std::string encodeInWindow(const std::string& text) {
        setProgram(Program::Encoder);
        start();
        window().show();
        switch (GetParam()) {
            case Way::Pasted:
                desktop.clipboard = QString::fromStdString(text);
                click("bbnPaste");
                break;
            case Way::Typed: typeIntoMemo(text); break;
            case Way::Loaded:
                sandbox.writeBytes("page.txt", text);
                desktop.answer("dlgLoadInitial", sandbox.path("page.txt"));
                click("bbnLoad");
                break;
        }
        control<QLineEdit>("edtKeyFile")->setText(key);
        click("bbnEncode");
        return result();
    }
};

TEST_P(Separators, ComeBackAsTheSameBytes) {
    ASSERT_EQ(kPage.size(), 64u);
    const std::string code = encodeInWindow(kPage);
    EXPECT_EQ(textOf(code), kPage);

    setProgram(Program::Decoder);
    start();
    window().show();
    desktop.clipboard = QString::fromStdString(code);
    click("bbnPaste");
    control<QLineEdit>("edtKeyFile")->setText(key);
    click("bbnDecode");
    EXPECT_EQ(result(), kPage);
    EXPECT_EQ(control<ByteMemo>("mmoText")->bytes(), kPage);

    click("bbnCopy");
    ASSERT_TRUE(desktop.clipboard.has_value());
    EXPECT_EQ(FromDisplay(*desktop.clipboard, TextEncoding::Utf8), kPage);
    auto* shown = control<ByteMemo>("mmoText");
    shown->selectAll();
    QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kPage) << "copied out of the memo";

    desktop.answer("dlgSaveText", sandbox.path("page-back.txt"));
    click("bbnSaveText");
    EXPECT_EQ(sandbox.readBytes("page-back.txt"), kPage);
}

INSTANTIATE_TEST_SUITE_P(Ways, Separators, ::testing::Values(Way::Pasted, Way::Typed, Way::Loaded),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Way::Pasted: return "Pasted";
                                 case Way::Typed: return "Typed";
                                 case Way::Loaded: return "Loaded";
                             }
                             return "";
                         });

}  // namespace
}  // namespace veskarin::testing
