// The encoder's main window: start-up, typing, loading, pasting, clearing, the key dialog, copy, save.
#include <QLineEdit>
#include <QProgressBar>

#include "encoder_test_support.h"
#include "shell/text/byte_memo.h"
#include "shell/widgets/controls.h"

namespace veskarin::testing {
namespace {

using MainWindow = EncoderTest;

// Creating the windows shows none of them; the tests that type call show() themselves. Encode,
// Clear, Copy and Save start disabled because there is neither text nor code yet.
TEST_F(MainWindow, StartsWithItsDesignedControlsAndStates) {
    start();
    EXPECT_EQ(coder().windowTitle(), "Veskarin  |  Encoder");
    EXPECT_EQ(coder().state().FormsCreated, 4);
    EXPECT_FALSE(coder().isVisible());
    EXPECT_FALSE(messageWindow().isVisible());
    EXPECT_EQ(coder().size(), QSize(465, 419));

    // Each row gives a button's name, its place and size, its caption and whether it is enabled.
    expectButtons({
        {"bbnLoad", {400, 24, 57, 25}, "Load...", true},
        {"bbnPaste", {400, 56, 57, 25}, "Paste", true},
        {"bbnClear", {400, 88, 57, 25}, "Clear", false},
        {"bbnEncode", {400, 120, 57, 57}, "Encode", false},
        {"bbnBrowseKeyFile", {272, 208, 65, 21}, "Browse...", true},
        {"bbnNewKey", {344, 208, 113, 21}, "Create new key...", true},
        {"bbnCopy", {400, 272, 57, 25}, "Copy", false},
        {"bbnSaveCode", {400, 304, 57, 33}, "Save...", false},
        {"spbC", {352, 376, 105, 17}, "Copyrights", true},
        {"spbExit", {352, 400, 105, 17}, "Exit", true},
    });
    // The switch button keeps its right edge and grows left when the font needs it.
    EXPECT_EQ(control<QWidget>("spbDecoder")->geometry().right(), 352 + 105 - 1);
    EXPECT_EQ(control<QWidget>("spbDecoder")->y(), 352);
    EXPECT_EQ(control<QWidget>("mmoInitial")->geometry(), QRect(8, 24, 385, 153));
    EXPECT_EQ(control<QWidget>("mmoCode")->geometry(), QRect(8, 272, 385, 65));
    EXPECT_EQ(control<QWidget>("edtKeyFile")->geometry(), QRect(8, 208, 257, 21));
    // The bar shows the free capacity, not the used one, so an empty text stands at the full 33800
    // bytes.
    EXPECT_EQ(control<QProgressBar>("prbInitialCapacity")->value(), 33800);
    EXPECT_TRUE(control<QWidget>("imgLogo")->isHidden());
    EXPECT_TRUE(control<QWidget>("bbnCancelQuickEncoding")->isHidden());
    EXPECT_TRUE(control<ByteMemo>("mmoCode")->isReadOnly());
}

// Covers all four windows, since a caption that fits in one font can be cut off in another.
TEST_F(MainWindow, CaptionsFitTheirControls) {
    start();
    expectCaptionsFit({windows.frmCoder.get(), windows.frmNewKey.get(), windows.frmError.get(), windows.frmC.get()});
}

// Return counts as two bytes, CR and LF: 5 + 2 + 5 makes the 12 taken off the bar.
TEST_F(MainWindow, TypingFillsTheInitialTextAndTheCapacityBar) {
    start();
    coder().show();
    auto* memo = control<ByteMemo>("mmoInitial");
    QTest::keyClicks(memo, "Hello");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "world");
    EXPECT_EQ(coder().values().InitialText, "Hello\r\nworld");
    EXPECT_EQ(control<QProgressBar>("prbInitialCapacity")->value(), 33800 - 12);
    EXPECT_TRUE(enabled("bbnEncode"));
    EXPECT_TRUE(enabled("bbnClear"));
}

// One byte is free, so "b" fills the memo and "c" is refused.
TEST_F(MainWindow, TypingStopsAtTheMemosLimit) {
    start();
    coder().show();
    auto* memo = control<ByteMemo>("mmoInitial");
    memo->setBytes(std::string(33799, 'a'));
    // Puts the typed letters at the end, where the check of the last byte looks for them.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "bc");
    EXPECT_EQ(coder().values().InitialText.size(), 33800u);
    EXPECT_EQ(coder().values().InitialText.back(), 'b');
    EXPECT_EQ(control<QProgressBar>("prbInitialCapacity")->value(), 0);
}

// The file has 32000 bytes, below the limit of 33800, so it is shown and stays editable; its 3200
// line feeds then become CR LF and take it to 35200. Refusing every change above the limit would
// keep the user from shortening such a text.
TEST_F(MainWindow, AMemoOverTheLimitStillTakesChangesThatDoNotLengthenIt) {
    std::string unixText;
    for (int line = 0; line < 3200; ++line) unixText += "abcdefghi\n";  // 32000 bytes, 35200 shown with CR LF
    sandbox.writeBytes("letter.txt", unixText);
    start();
    coder().show();
    desktop.answer("dlgLoadInitial", sandbox.path("letter.txt"));
    click("bbnLoad");
    auto* memo = control<ByteMemo>("mmoInitial");
    ASSERT_EQ(memo->byteLength(), 35200u);
    // 33800 - 35200 would be negative, so the bar stops at 0.
    EXPECT_EQ(control<QProgressBar>("prbInitialCapacity")->value(), 0) << "no free capacity left";

    // Backspace at the end removes the last line break as a whole, which is two bytes: 35200
    // becomes 35198.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(coder().values().InitialText.size(), 35198u) << "deleting goes through";
    // The text now ends in "ghi". The first step puts the cursor before "i" and the second selects
    // "h", so "x" replaces one byte with one and gives "gxi". After that nothing is selected, and
    // "y" would add a byte.
    QTest::keyClick(memo, Qt::Key_Left);
    QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(memo, "x");
    EXPECT_EQ(coder().values().InitialText.size(), 35198u) << "a change of the same length goes through";
    EXPECT_EQ(coder().values().InitialText.substr(35198 - 3), "gxi");
    QTest::keyClicks(memo, "y");
    EXPECT_EQ(coder().values().InitialText.size(), 35198u) << "typing more is refused";
}

// One file and what loading it must leave behind. With the notice shown, initialText is the loaded
// text, not the notice in the memo.
struct LoadCase {
    const char* name;
    std::string file;
    std::string initialText;  // after loading and showing
    bool noticeShown;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// Combines the encoder's windows with a parameter, so each case runs in a fresh sandbox under its
// own name.
class LoadingText : public EncoderTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadingText, GivesTheInitialTextTheMemoShows) {
    const LoadCase& c = GetParam();
    sandbox.writeBytes("letter.txt", c.file);
    start();
    desktop.answer("dlgLoadInitial", sandbox.path("letter.txt"));
    click("bbnLoad");
    EXPECT_EQ(coder().values().InitialText, c.initialText);
    auto* memo = control<ByteMemo>("mmoInitial");
    EXPECT_EQ(coder().values().TooLongShown, c.noticeShown);
    EXPECT_EQ(memo->isReadOnly(), c.noticeShown);
    // With the notice on show the memo holds that sentence instead of the text, so the two are
    // compared just when it is absent.
    if (!c.noticeShown) {
        EXPECT_EQ(memo->bytes(), c.initialText);
    }
    // Holds for the empty file too: after loading, Encode is enabled even with nothing to encode.
    EXPECT_TRUE(enabled("bbnEncode"));
    EXPECT_FALSE(messageWindow().isVisible());
}

// The literal with \x1a is split because the "af" of "after" would otherwise be read as more hex
// digits; its 12 bytes are 6 + 1 + 5. The last two cases sit on either side of the limit: 33800
// bytes are shown, 33801 bring the notice. A text that is not shown does not pass through the
// memo, so its lone line feed stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadingText,
    ::testing::Values(LoadCase{"EndMarkEndsTheText",
                               std::string("before\x1a"
                                           "after",
                                           12),
                               "before", false},
                      LoadCase{"LoneLineFeedsBecomeCrLf", "one\ntwo\nthree", "one\r\ntwo\r\nthree", false},
                      LoadCase{"Windows1252SurvivesByteForByte", "caf\xe9 \x80 \xa0 na\xefve\r\n\x81\x9d",
                               "caf\xe9 \x80 \xa0 na\xefve\r\n\x81\x9d", false},
                      LoadCase{"Utf8StaysUtf8", "caf\xc3\xa9", "caf\xc3\xa9", false},
                      LoadCase{"EmptyFile", "", "", false},
                      LoadCase{"ExactlyTheMemoLimitIsShown", std::string(33800, 'x'), std::string(33800, 'x'), false},
                      LoadCase{"LongerTextKeepsItsLoneLineFeeds", std::string(33800, 'x') + "\n",
                               std::string(33800, 'x') + "\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// 9000 bytes give a code of 4 + 4 * 9000 = 36004 digits, more than the memo limit. The code
// belongs to the old text, so loading another one must drop it, together with the means to copy or
// save it.
TEST_F(MainWindow, LoadEmptiesTheFinalCodeAndItsNotice) {
    sandbox.writeBytes("long.txt", std::string(9000, 'x'));
    sandbox.writeBytes("short.txt", "hi");
    start();
    chooseNewKey();
    desktop.answer("dlgLoadInitial", sandbox.path("long.txt"));
    click("bbnLoad");
    click("bbnEncode");
    ASSERT_FALSE(coder().values().FinalCode.empty());
    desktop.answer("dlgLoadInitial", sandbox.path("short.txt"));
    click("bbnLoad");
    EXPECT_TRUE(coder().values().FinalCode.empty());
    EXPECT_EQ(control<ByteMemo>("mmoCode")->bytes(), "");
    EXPECT_FALSE(enabled("bbnCopy")) << "nothing to copy";
    EXPECT_FALSE(enabled("bbnSaveCode")) << "nothing to save";
}

// The old text goes even though nothing replaces it, so what is shown cannot be taken for the file
// that failed to open.
TEST_F(MainWindow, AFileThatCannotBeReadEmptiesTheText) {
    start();
    control<ByteMemo>("mmoInitial")->setBytes("old text");
    desktop.answer("dlgLoadInitial", sandbox.path("missing.txt"));
    click("bbnLoad");
    EXPECT_EQ(sentenceShown(), "Unable to open the file.");
    EXPECT_EQ(coder().values().InitialText, "");
    EXPECT_EQ(control<ByteMemo>("mmoInitial")->bytes(), "");
}

// The whole 40000 bytes are kept behind the notice. Clear must also undo the read-only state that
// came with it, or the emptied memo would take no typing.
TEST_F(MainWindow, ClearRemovesTheTooLongNotice) {
    start();
    desktop.clipboard = QString(40000, 'y');
    click("bbnPaste");
    ASSERT_TRUE(coder().values().TooLongShown);
    EXPECT_EQ(coder().values().InitialText.size(), 40000u);
    click("bbnClear");
    auto* memo = control<ByteMemo>("mmoInitial");
    EXPECT_FALSE(coder().values().TooLongShown);
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_EQ(coder().values().InitialText, "");
    EXPECT_EQ(control<QProgressBar>("prbInitialCapacity")->value(), 33800);
    EXPECT_FALSE(enabled("bbnClear"));
}

// The two letters outside ASCII become two bytes each, and the line feed becomes CR LF. The
// expected literal is split after \x9f because the "e" that follows is a hex digit.
TEST_F(MainWindow, PasteTakesTheClipboardAsUtf8) {
    start();
    desktop.clipboard = QString::fromUtf8("Grüße\nzusammen");
    click("bbnPaste");
    EXPECT_EQ(coder().values().InitialText,
              "Gr\xc3\xbc\xc3\x9f"
              "e\r\nzusammen");
    EXPECT_TRUE(enabled("bbnPaste"));
    EXPECT_TRUE(enabled("bbnEncode"));

    // A clipboard that can be read but holds no text replaces the old text with nothing and is not
    // reported as a failure.
    desktop.clipboard = QString();
    click("bbnPaste");
    EXPECT_EQ(coder().values().InitialText, "");
    EXPECT_FALSE(enabled("bbnClear"));
    EXPECT_FALSE(messageWindow().isVisible());
}

// Here the clipboard gives no value at all, unlike the empty string in the test above. A failed
// paste keeps the text, whereas a file that cannot be opened empties it.
TEST_F(MainWindow, AnUnreadableClipboardChangesNothing) {
    start();
    control<ByteMemo>("mmoInitial")->setBytes("kept");
    desktop.clipboard.reset();
    click("bbnPaste");
    EXPECT_EQ(sentenceShown(), "Unable to paste the text.");
    EXPECT_EQ(coder().values().InitialText, "kept");
    EXPECT_TRUE(enabled("bbnPaste"));
}

// The first dialog opens in the start folder; the second opens in "keys", where the chosen file
// lies. The folder is remembered from the last choice and the cancelled dialog does not clear the
// name.
TEST_F(MainWindow, KeyDialogKeepsThePreviousNameWhenCancelledAndOpensWhereItWasLeft) {
    start();
    const QString key = sandbox.makeKey("keys/my.key");
    desktop.answer("dlgOpenKey", key);
    click("bbnBrowseKeyFile");
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), key);
    EXPECT_EQ(desktop.dialogsRun.back().initialDir, coder().state().StartDir);
    EXPECT_EQ(desktop.dialogsRun.back().title, "Choose key file");

    click("bbnBrowseKeyFile");  // cancelled
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), key);
    EXPECT_EQ(desktop.dialogsRun.back().initialDir, sandbox.path("keys"));
}

// The code of 36004 digits is longer than the memo limit, so copying and saving must take it from
// FinalCode and not from what the memo shows.
TEST_F(MainWindow, CopyAndSaveGiveTheWholeFinalCode) {
    const std::string text(9000, 'q');
    sandbox.writeBytes("long.txt", text);
    start();
    const QString key = chooseNewKey();
    desktop.answer("dlgLoadInitial", sandbox.path("long.txt"));
    click("bbnLoad");
    click("bbnEncode");
    ASSERT_EQ(coder().values().FinalCode.size(), 4 + 4 * text.size());

    click("bbnCopy");
    EXPECT_EQ(desktop.clipboard->toStdString(), coder().values().FinalCode);
    EXPECT_FALSE(desktop.clipboardHoldsSecret) << "the code is an ordinary clipboard text";

    desktop.answer("dlgSaveCode", sandbox.path("letter.etx"));
    click("bbnSaveCode");
    EXPECT_EQ(sandbox.readBytes("letter.etx"), coder().values().FinalCode);
    // Decoding the saved file with the same key proves the code itself, whichever columns the
    // encoder picked. The text has no line breaks, so the CR LF of decodeWith does not alter it.
    EXPECT_EQ(decodeWith(key, sandbox.readBytes("letter.etx")), text);
    EXPECT_EQ(desktop.dialogsRun.back().defaultExtension, "etx");
}

// Both buttons need a code before they can fail, so one is made first.
TEST_F(MainWindow, FailuresOfCopyAndSaveAreReported) {
    sandbox.writeBytes("a.txt", "abc");
    start();
    chooseNewKey();
    desktop.answer("dlgLoadInitial", sandbox.path("a.txt"));
    click("bbnLoad");
    click("bbnEncode");
    sandbox.writeBytes("kept.etx", "old");

    desktop.clipboardTakesText = false;
    click("bbnCopy");
    EXPECT_EQ(sentenceShown(), "Unable to copy the code.");

    // The folder does not exist, so the file cannot be created; saving must report that and leave
    // no file behind.
    desktop.answer("dlgSaveCode", sandbox.path("no-such-folder/letter.etx"));
    click("bbnSaveCode");
    EXPECT_EQ(sentenceShown(), "Unable to save the file.");
    EXPECT_FALSE(sandbox.exists("no-such-folder/letter.etx"));
}

// Comparing the whole list shows that exactly one program was started. The encoder ends after the
// switch, so the two programs do not stay open side by side.
TEST_F(MainWindow, AboutWindowAndSwitchToTheDecoder) {
    start();
    coder().show();
    click("spbC");
    EXPECT_TRUE(windows.frmC->isVisible());
    click("spbDecoder");
    EXPECT_EQ(desktop.programsStarted, QStringList{"/opt/veskarin/bin/glyphopen"});
    EXPECT_TRUE(coder().ended());
}

}  // namespace
}  // namespace veskarin::testing
