// The encoding run in the window: its result, edits during a run, the display threshold, a key too
// wide to encode. STOP, a run too short to stop and the window's state during a run are tested over
// both programs in tests/faults/window_run_test.cpp.
#include <QTimer>

#include "encoder_test_support.h"
#include "shell/text/byte_memo.h"

namespace veskarin::testing {
namespace {

class EncodingRun : public EncoderTest {
protected:
    QString key;

    // Shows the encoder with a new key and the text in its memo, ready for Encode. The key's path
    // stays in the fixture so that a test can decode the result. A failed ASSERT leaves only this
    // helper, so the test is marked as failed but its body still runs on.
    void startWithText(const std::string& text) {
        start();
        coder().show();
        key = chooseNewKey();
        control<ByteMemo>("mmoInitial")->setBytes(text);
        ASSERT_EQ(coder().values().InitialText, text);
    }
};

TEST_F(EncodingRun, EncodesTheTextAndEnablesCopyAndSave) {
    const std::string text = "Hello,\r\nworld!\tTabs and \xe9 too.";
    startWithText(text);
    click("bbnEncode");
    EXPECT_EQ(coder().values().FinalCode.substr(0, 4), "0114");
    // The text has 30 bytes, and CR LF shares one group, which leaves 29 groups: 4 + 4 * 29 = 120
    // characters.
    EXPECT_EQ(coder().values().FinalCode.size(), 4 + 4 * (text.size() - 1));  // CR LF is one group
    EXPECT_EQ(decodeWith(key, coder().values().FinalCode), text);
    EXPECT_EQ(control<ByteMemo>("mmoCode")->bytes(), coder().values().FinalCode);
    EXPECT_TRUE(enabled("bbnCopy"));
    EXPECT_TRUE(enabled("bbnSaveCode"));
    EXPECT_EQ(control<QAbstractButton>("bbnEncode")->text(), "Encode");
    EXPECT_FALSE(coder().state().Running);
    EXPECT_FALSE(coder().state().Cancelled);
}

TEST_F(EncodingRun, TwoRunsOfOneTextDifferAndBothDecode) {
    // Each letter gets a column drawn from 35, so two runs over 200 equal letters practically
    // cannot give the same code.
    startWithText(std::string(200, 'e'));
    click("bbnEncode");
    const std::string first = coder().values().FinalCode;
    click("bbnEncode");
    EXPECT_NE(coder().values().FinalCode, first);
    EXPECT_EQ(decodeWith(key, first), decodeWith(key, coder().values().FinalCode));
}

TEST_F(EncodingRun, AnEditDuringTheRunDoesNotDisturbIt) {
    const std::string text(150, 'r');
    startWithText(text);
    // The edit is queued before the click and takes place while the run lets events through. The
    // run must work on the text it took at its start, while InitialText follows the memo.
    QTimer::singleShot(0, &coder(), [this] { control<ByteMemo>("mmoInitial")->setBytes("short"); });
    click("bbnEncode");
    EXPECT_EQ(decodeWith(key, coder().values().FinalCode), text);
    EXPECT_EQ(coder().values().InitialText, "short");
}

TEST_F(EncodingRun, EmptyTextGivesNoCodeAndNothingToCopyOrSave) {
    startWithText("abc");
    click("bbnEncode");
    // The first run has to enable the buttons, otherwise the checks below could not tell that the
    // empty run disables them again.
    ASSERT_TRUE(enabled("bbnCopy"));
    click("bbnClear");
    click("bbnEncode");
    EXPECT_EQ(coder().values().FinalCode, "");
    EXPECT_EQ(control<ByteMemo>("mmoCode")->bytes(), "");
    EXPECT_FALSE(enabled("bbnCopy"));
    EXPECT_FALSE(enabled("bbnSaveCode"));
}

// This differs from an empty text: there are bytes to encode, but none of them has a row, so the
// code is the bare header and can still be copied.
TEST_F(EncodingRun, BytesWithoutRowGiveTheHeaderAlone) {
    startWithText("\x01\x02\x1f");
    click("bbnEncode");
    EXPECT_EQ(coder().values().FinalCode, "0114");
    EXPECT_TRUE(enabled("bbnCopy"));
}

TEST_F(EncodingRun, FinalCodeIsShownUpToTheMemoLimit) {
    // The two lengths lie on either side of the limit. 8449 symbols give 4 + 4 * 8449 = 33800
    // characters, which are still shown; 8450 give 33804, and the memo shows the notice while
    // FinalCode keeps the whole code.
    for (const std::size_t symbols : {std::size_t{(33800 - 4) / 4}, std::size_t{(33800 - 4) / 4 + 1}}) {
        sandbox.writeBytes("t.txt", std::string(symbols, 'x'));
        start();
        chooseNewKey();
        desktop.answer("dlgLoadInitial", sandbox.path("t.txt"));
        click("bbnLoad");
        click("bbnEncode");
        auto* memo = control<ByteMemo>("mmoCode");
        if (coder().values().FinalCode.size() <= 33800) {
            EXPECT_EQ(memo->bytes(), coder().values().FinalCode);
        } else {
            EXPECT_EQ(memo->bytes(),
                      "The final code is too long for displaying\r\n(You still can copy or save the code)");
        }
    }
}

TEST_F(EncodingRun, ATextBehindItsNoticeIsEncodedWhole) {
    std::string text;
    for (int line = 0; line < 4000; ++line) text += "line " + std::to_string(line) + "\r\n";  // over 33800
    sandbox.writeBytes("long.txt", text);
    start();
    const QString key = chooseNewKey();
    desktop.answer("dlgLoadInitial", sandbox.path("long.txt"));
    click("bbnLoad");
    // Without the notice in the memo the test would prove nothing, so this is checked before the
    // run.
    ASSERT_TRUE(coder().values().TooLongShown);
    click("bbnEncode");
    EXPECT_EQ(decodeWith(key, coder().values().FinalCode), text) << "the text, not the notice that stands for it";
}

// Keys that cannot be read at all are tested over both programs.
TEST_F(EncodingRun, AKeyHoldingACodeWiderThanItsWidthCannotEncode) {
    start();
    control<ByteMemo>("mmoInitial")->setBytes("text");
    std::string wide = "0113-01";  // -01 is stored as 65535, wider than three digits
    // The count starts at 1 because the first code is already in place. The file thus has its full
    // 7910 codes, and only the width of the first one can make it fail.
    for (int i = 1; i < 7910; ++i) wide += "100";
    sandbox.writeBytes("wide.key", wide);
    control<QLineEdit>("edtKeyFile")->setText(QString::fromStdString(sandbox.nativePath("wide.key")));
    click("bbnEncode");
    EXPECT_EQ(sentenceShown(), "The key file could not be read correctly.");
    EXPECT_EQ(control<QAbstractButton>("bbnEncode")->text(), "Encode");
    EXPECT_TRUE(coder().values().FinalCode.empty());
}

}  // namespace
}  // namespace veskarin::testing
