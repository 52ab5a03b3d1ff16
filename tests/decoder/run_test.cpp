// The decoding run in the window: its result, failures of the code and the key's version, no code, the
// display threshold, and a round trip through both programs' windows. STOP, the window's state during
// a run and keys that cannot be read are tested over both programs in tests/faults/window_run_test.cpp.
#include <QProgressBar>

#include "decoder_test_support.h"
#include "encoder/coder.h"
#include "encoder/ncoder.h"

namespace veskarin::testing {
namespace {

class DecodingRun : public DecoderTest {
protected:
    void startWithCode(const std::string& code) {
        start();
        decoder().show();
        chooseKey();
        loadCode(code);
    }
};

TEST_F(DecodingRun, DecodesAndEnablesCopyAndSave) {
    startWithCode(encode("Grüße,\r\n\tBob \xe9"));
    click("bbnDecode");
    EXPECT_EQ(decoder().values().FinalText, "Grüße,\r\n\tBob \xe9");
    EXPECT_EQ(memoBytes("mmoText"), decoder().values().FinalText);
    EXPECT_TRUE(enabled("bbnCopy"));
    EXPECT_TRUE(enabled("bbnSaveText"));
    EXPECT_EQ(control<QAbstractButton>("bbnDecode")->text(), "Decode");
    EXPECT_FALSE(decoder().state().Running);
    EXPECT_FALSE(messageWindow().isVisible());
}

TEST_F(DecodingRun, AVersionMismatchLeavesTheTextAsItWas) {
    startWithCode(encode("earlier"));
    click("bbnDecode");
    std::string otherVersion = sandbox.readBytes("test.key");
    otherVersion[1] = '2';
    sandbox.writeBytes("v2.key", otherVersion);
    control<QLineEdit>("edtKeyFile")->setText(sandbox.path("v2.key"));
    click("bbnDecode");
    EXPECT_EQ(sentenceShown(), "Unable to decode. The version of key file does not match.");
    EXPECT_EQ(decoder().values().FinalText, "");
    EXPECT_EQ(memoBytes("mmoText"), "earlier");
    EXPECT_FALSE(enabled("bbnCopy")) << "the memo shows a text that is no longer there";
    EXPECT_FALSE(enabled("bbnSaveText"));
    EXPECT_FALSE(decoder().state().Cancelled);
    EXPECT_EQ(control<QAbstractButton>("bbnDecode")->text(), "Decode");
    EXPECT_TRUE(enabled("bbnLoadCode"));
}

TEST_F(DecodingRun, ARepeatedKeyCodeIsReportedWhenAGroupMeetsIt) {
    std::string keyBytes = sandbox.readBytes("test.key");
    const std::string code = encode("ab");
    // Give the cell that "b" was encoded with to another symbol's row too.
    keyBytes.replace(keyBytes.size() - 4, 4, code.substr(8, 4));
    sandbox.writeBytes("repeated.key", keyBytes);
    startWithCode(encode("earlier"));
    click("bbnDecode");
    loadCode(code, QStringLiteral("ab.etx"));
    control<QLineEdit>("edtKeyFile")->setText(sandbox.path("repeated.key"));
    click("bbnDecode");
    EXPECT_EQ(sentenceShown(), "Unable to decode. The key file is wrong.");
    EXPECT_EQ(decoder().values().FinalText, "");
    EXPECT_EQ(control<QProgressBar>("prbDecoding")->value(), 0);
    EXPECT_EQ(control<QAbstractButton>("bbnDecode")->text(), "Decode");
}

TEST_F(DecodingRun, DecodeWithNoCodeEndsAtOnceWithAnEmptyText) {
    start();
    chooseKey();
    click("bbnDecode");
    EXPECT_EQ(decoder().values().FinalText, "");
    EXPECT_FALSE(messageWindow().isVisible());
    EXPECT_FALSE(decoder().state().Running);
    EXPECT_TRUE(enabled("bbnLoadCode"));
}

TEST_F(DecodingRun, FinalTextIsShownUpToTheMemoLimit) {
    // 16900 bytes, a line break counting two. Appended: g++ 12 warns falsely (-Warray-bounds) on
    // std::string&& + "\r\n" here.
    const std::string lines = std::string(16898, 'x').append("\r\n");
    for (const std::string& text : {lines + lines, lines + lines + "x"}) {
        startWithCode(encode(text));
        click("bbnDecode");
        EXPECT_EQ(decoder().values().FinalText, text);
        if (text.size() <= 33800) {
            EXPECT_EQ(memoBytes("mmoText"), text);
        } else {
            EXPECT_EQ(memoBytes("mmoText"),
                      "The text is too long for displaying\r\n(It can be copied or saved anyway)");
        }
    }
}

// A text encoded in glyphseal's window, saved, loaded in glyphopen's window and decoded.
TEST_F(DecodingRun, RoundTripThroughBothWindows) {
    const std::string text =
        "Meet me at the old mill,\r\nat noon. \xa3"
        "5 for the ferry.\r\n";
    sandbox.writeBytes("letter.txt", text);
    {
        EncoderWindows encoder = CreateEncoderWindows({});
        desktop.answer("dlgLoadInitial", sandbox.path("letter.txt"));
        click("bbnLoad", encoder.frmCoder.get());
        desktop.answer("dlgOpenKey", key);
        click("bbnBrowseKeyFile", encoder.frmCoder.get());
        click("bbnEncode", encoder.frmCoder.get());
        desktop.answer("dlgSaveCode", sandbox.path("letter.etx"));
        click("bbnSaveCode", encoder.frmCoder.get());
    }
    start();
    desktop.answer("dlgLoadCode", sandbox.path("letter.etx"));
    click("bbnLoadCode");
    chooseKey();
    click("bbnDecode");
    EXPECT_EQ(decoder().values().FinalText, text);
    desktop.answer("dlgSaveText", sandbox.path("back.txt"));
    click("bbnSaveText");
    EXPECT_EQ(sandbox.readBytes("back.txt"),
              "Meet me at the old mill,\nat noon. \xa3"
              "5 for the ferry.\n");
}

}  // namespace
}  // namespace veskarin::testing
