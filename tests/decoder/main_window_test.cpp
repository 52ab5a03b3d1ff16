// The decoder's main window: start-up, loading and pasting a code with their checks, copy, save.
#include <QProgressBar>
#include <QStringDecoder>

#include "code_shapes.h"
#include "decoder_test_support.h"

namespace veskarin::testing {
namespace {

using MainWindow = DecoderTest;

TEST_F(MainWindow, CaptionsFitTheirControls) {
    start();
    expectCaptionsFit({windows.frmDecoder.get(), windows.frmError.get(), windows.frmC.get()});
}

TEST_F(MainWindow, StartsWithItsDesignedControlsAndStates) {
    start();
    EXPECT_EQ(decoder().windowTitle(), "Veskarin  |  Decoder");
    EXPECT_EQ(decoder().state().FormsCreated, 3);
    // start() creates the windows without showing them; a test that needs the main window on
    // screen calls show() itself.
    EXPECT_FALSE(decoder().isVisible());
    EXPECT_EQ(decoder().size(), QSize(465, 438));
    // The last value of each row is the enabled state: Decode, Copy and Save are off while there
    // is neither a code nor a final text.
    expectButtons({
        {"bbnLoadCode", {400, 24, 57, 25}, "Load...", true},
        {"bbnPaste", {400, 56, 57, 25}, "Paste", true},
        {"bbnDecode", {400, 88, 57, 33}, "Decode", false},
        {"bbnBrowseKey", {392, 160, 65, 21}, "Browse...", true},
        {"bbnCopy", {400, 232, 57, 25}, "Copy", false},
        {"bbnSaveText", {400, 264, 57, 89}, "Save...", false},
        {"spbC", {352, 392, 105, 17}, "Copyrights", true},
        {"spbExit", {352, 416, 105, 17}, "Exit", true},
    });
    EXPECT_EQ(control<QAbstractButton>("spbEncoder")->text(), "Switch to encoder");
    EXPECT_EQ(control<QWidget>("spbEncoder")->geometry().right(), 352 + 105 - 1);
    EXPECT_EQ(control<QWidget>("mmoCode")->geometry(), QRect(8, 24, 385, 97));
    EXPECT_EQ(control<QWidget>("mmoText")->geometry(), QRect(8, 232, 385, 121));
    EXPECT_EQ(control<QWidget>("edtKeyFile")->geometry(), QRect(8, 160, 377, 21));
    EXPECT_TRUE(control<ByteMemo>("mmoCode")->isReadOnly());
    EXPECT_TRUE(control<ByteMemo>("mmoCode")->tabChangesFocus()) << "reached with Tab, and Tab goes on from it";
    EXPECT_TRUE(control<ByteMemo>("mmoText")->isReadOnly());
    EXPECT_TRUE(control<QWidget>("imgLogo")->isHidden());
    EXPECT_TRUE(control<QWidget>("bbnCancelQuickDecoding")->isHidden());
}

// One code with both sentences it can earn, since a refusal is worded by the way the code came in.
struct CheckCase {
    const char* name;
    std::string code;
    const char* fileSentence;
    const char* pasteSentence;
};

// "02" fails on its version, while "011" has the right version and is too short, hence the format
// sentence. In "0114123" the width is 4 and only three digits follow the header, so no group is
// filled.
const CheckCase kChecks[] = {
    {"Empty", "", "There's nothing to load.", "There's nothing to paste."},
    {"Letter", "0114123x", "Unable to load the file. Wrong format.", "Unable to paste the code. Wrong format."},
    {"LetterAfterALineEnd", "01141234\r\nx", "Unable to load the file. Wrong format.",
     "Unable to paste the code. Wrong format."},
    {"WhiteSpaceAlone", " \r\n\t", "There's nothing to load.", "There's nothing to paste."},
    {"SpacedOneDigit", " 1\n", "Unable to load the file. Wrong format.", "Unable to paste the code. Wrong format."},
    {"OneDigit", "1", "Unable to load the file. Wrong format.", "Unable to paste the code. Wrong format."},
    {"OtherDigit", "2", "Unable to load the file. Wrong version.", "Unable to paste the code. Wrong version."},
    {"TwoDigits", "02", "Unable to load the file. Wrong version.", "Unable to paste the code. Wrong version."},
    {"ThreeDigits", "011", "Unable to load the file. Wrong format.", "Unable to paste the code. Wrong format."},
    {"WidthZero", "01101234", "Unable to load the file. Wrong format.", "Unable to paste the code. Wrong format."},
    {"WidthDoesNotDivide", "0114123", "Unable to load the file. Wrong format.",
     "Unable to paste the code. Wrong format."},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds the parameter without a second Test base beside the one DecoderTest
// brings. The leading colons are needed: inside veskarin::testing a bare testing would name this
// namespace and not GoogleTest's.
class CodeChecks : public DecoderTest, public ::testing::WithParamInterface<CheckCase> {};

// A good code goes first so that the memo has something to keep. The refusal then empties
// InitialCode but leaves the memo alone, so the two differ afterwards.
TEST_P(CodeChecks, LoadedFileIsRefusedAndTheMemosKeepWhatTheyShowed) {
    start();
    loadCode("01141234");
    ASSERT_EQ(memoBytes("mmoCode"), "01141234");
    loadCode(GetParam().code, QStringLiteral("bad.etx"));
    EXPECT_EQ(sentenceShown(), GetParam().fileSentence);
    EXPECT_EQ(decoder().values().InitialCode, "");
    EXPECT_EQ(memoBytes("mmoCode"), "01141234");
    EXPECT_TRUE(enabled("bbnLoadCode"));
}

TEST_P(CodeChecks, PastedCodeIsRefusedAndPasteStaysUsable) {
    start();
    desktop.clipboard = QStringLiteral("01141234");
    click("bbnPaste");
    // fromLatin1 makes one character of each byte, and the size is passed so that the length does
    // not depend on a zero byte.
    desktop.clipboard = QString::fromLatin1(GetParam().code.data(), static_cast<qsizetype>(GetParam().code.size()));
    click("bbnPaste");
    EXPECT_EQ(sentenceShown(), GetParam().pasteSentence);
    EXPECT_EQ(decoder().values().InitialCode, "");
    EXPECT_EQ(memoBytes("mmoCode"), "01141234");
    EXPECT_TRUE(enabled("bbnPaste"));
    EXPECT_TRUE(enabled("bbnDecode"));
}

// The row names become parts of test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Codes, CodeChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// A code read back from mail, chat and paper, loaded and pasted: its digits alone are the initial
// code, shown in the memo, counted for the run and decoded; any other byte is still refused.
class CodeShapes : public DecoderTest, public ::testing::WithParamInterface<int> {
protected:
    // The line ends are carriage return and line feed already because decoding gives a bare line
    // feed back as that pair, and FinalText would then differ from this text.
    const std::string text = "Dear Ann,\r\nthe parcel left on Tuesday; the key is where we said.\r\n\tYours, Bo.";

    // Expects the memo to show "01141234" from just before the shape was given, and a key to be
    // chosen, since a passing shape is decoded here. The sentence for the way not taken may be
    // null: `pasted` keeps it from being read.
    void expectTaken(const CodeShape& shape, const std::string& digits, const char* fileSentence,
                     const char* pasteSentence, bool pasted) {
        const bool passes = shape.verdict == ShapeVerdict::AsTheDigits;
        if (passes) {
            EXPECT_FALSE(messageWindow().isVisible()) << sentenceShown().toStdString();
            EXPECT_EQ(decoder().values().InitialCode, digits);
            EXPECT_EQ(memoBytes("mmoCode"), digits);
            click("bbnDecode");
            EXPECT_EQ(decoder().values().FinalText, text);
            // The bar counts groups, not digits: a code of 20 digits has 4 in the header and 16
            // after it, which makes a maximum of 4.
            EXPECT_EQ(control<QProgressBar>("prbDecoding")->maximum(), static_cast<int>((digits.size() - 4) / 4));
            return;
        }
        const bool nothing = shape.verdict == ShapeVerdict::Nothing;
        EXPECT_EQ(sentenceShown(), pasted ? (nothing ? "There's nothing to paste." : pasteSentence)
                                          : (nothing ? "There's nothing to load." : fileSentence));
        EXPECT_EQ(decoder().values().InitialCode, "");
        EXPECT_EQ(memoBytes("mmoCode"), "01141234") << "the memo keeps what it showed";
    }
};

TEST_P(CodeShapes, LoadedAndPastedAlike) {
    start();
    chooseKey();
    const std::string digits = encode(text);
    // The parameter is a place in the list and not a shape, because the shape needs the code just
    // encoded with this test's key.
    const CodeShape shape = ShapesOf(digits).at(static_cast<std::size_t>(GetParam()));
    SCOPED_TRACE(shape.name);

    // Gives the memo a known content, so that a refused shape can be told from one that changed
    // it.
    loadCode("01141234");
    loadCode(shape.bytes, QStringLiteral("shape.etx"));
    expectTaken(shape, digits, "Unable to load the file. Wrong format.", nullptr, false);

    // A refused load leaves its message open; closing it makes sure that the sentence checked next
    // comes from the paste.
    messageWindow().close();
    // After a passing load the memo already shows the shape's digits. Pasting another code first
    // means that the digits checked below can only come from the second paste.
    desktop.clipboard = QStringLiteral("01141234");
    click("bbnPaste");
    // The clipboard holds the shape's characters, a byte-order mark at the start too.
    QStringDecoder characters(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // The bytes C2 A0 become the one character U+00A0, and EF BB BF becomes U+FEFF. Without the
    // flag above the decoder would drop that mark, and the shape would be pasted as a good code.
    desktop.clipboard = characters(QByteArrayView(shape.bytes.data(), static_cast<qsizetype>(shape.bytes.size())));
    click("bbnPaste");
    expectTaken(shape, digits, nullptr, "Unable to paste the code. Wrong format.", true);
}

// The fixed code serves only for the number of shapes and their names, which are the same for
// every code. It has more than 8 digits because ShapesOf cuts it there.
INSTANTIATE_TEST_SUITE_P(Shapes, CodeShapes,
                         ::testing::Range(0, static_cast<int>(ShapesOf("01141234123412341234").size())),
                         [](const auto& info) {
                             return std::string(ShapesOf("01141234123412341234")[info.param].name);
                         });

TEST_F(MainWindow, AnEndMarkEndsWhatIsReadOfAFile) {
    start();
    // The size, 18, is 8 digits, the mark, 7 letters and 2 line-end bytes. The letters would make
    // a wrong format if reading went past the mark.
    loadCode(
        std::string("01141234\x1a"
                    "garbage\r\n",
                    18));
    EXPECT_FALSE(messageWindow().isVisible());
    EXPECT_EQ(decoder().values().InitialCode, "01141234");
}

TEST_F(MainWindow, AFileThatCannotBeReadIsReported) {
    start();
    desktop.answer("dlgLoadCode", sandbox.path("missing.etx"));
    click("bbnLoadCode");
    EXPECT_EQ(sentenceShown(), "Unable to open the file.");
    EXPECT_EQ(decoder().values().InitialCode, "");
}

TEST_F(MainWindow, CancellingTheLoadDialogStillEnablesDecode) {
    start();
    // No answer was prepared for the dialog, which stands for the user cancelling it.
    click("bbnLoadCode");
    EXPECT_TRUE(enabled("bbnDecode"));
    EXPECT_EQ(desktop.dialogsRun.back().title, "Load initial code");
}

TEST_F(MainWindow, ALongCodeShowsTheNoticeAndStillDecodesWhole) {
    const std::string text(8449, 'w');  // a code of 4 + 4 * 8449 = 33800 digits
    start();
    chooseKey();
    loadCode(encode(text));
    EXPECT_EQ(memoBytes("mmoCode"), decoder().values().InitialCode);
    // One character more makes 4 + 4 * 8450 = 33804 digits, and the memo shows the notice instead.
    // Decoding still gives the whole text, so it cannot be working from what the memo shows.
    loadCode(encode(text + "w"));
    EXPECT_EQ(memoBytes("mmoCode"), "The initial text is too long for displaying\r\n(You still can decode it)");
    click("bbnDecode");
    EXPECT_EQ(decoder().values().FinalText, text + "w");
}

TEST_F(MainWindow, LoadingEmptiesTheFinalTextAndDisablesCopyAndSave) {
    start();
    chooseKey();
    loadCode(encode("first"));
    click("bbnDecode");
    // Copy has to be enabled here, or finding it disabled after the second load would prove
    // nothing.
    ASSERT_TRUE(enabled("bbnCopy"));
    loadCode(encode("second"), QStringLiteral("second.etx"));
    EXPECT_EQ(decoder().values().FinalText, "");
    EXPECT_EQ(memoBytes("mmoText"), "");
    EXPECT_FALSE(enabled("bbnCopy"));
    EXPECT_FALSE(enabled("bbnSaveText"));
}

// Unlike a load, which empties the final text, a paste replaces only the code, so Copy stays
// enabled.
TEST_F(MainWindow, PasteKeepsTheFinalTextOfAnEarlierRun) {
    start();
    chooseKey();
    loadCode(encode("kept"));
    click("bbnDecode");
    desktop.clipboard = QString::fromStdString(encode("other"));
    click("bbnPaste");
    EXPECT_EQ(decoder().values().FinalText, "kept");
    EXPECT_TRUE(enabled("bbnCopy"));
}

TEST_F(MainWindow, CopyAndSaveGiveTheTextWithLineFeeds) {
    start();
    chooseKey();
    // Mixed line ends go in. The final text and the memo hold both as carriage return and line
    // feed, while the clipboard and the saved file get line feeds alone.
    loadCode(encode("one\r\ntwo\nthree"));
    click("bbnDecode");
    EXPECT_EQ(decoder().values().FinalText, "one\r\ntwo\r\nthree");
    EXPECT_EQ(memoBytes("mmoText"), "one\r\ntwo\r\nthree");

    click("bbnCopy");
    EXPECT_EQ(*desktop.clipboard, "one\ntwo\nthree");
    EXPECT_TRUE(desktop.clipboardHoldsSecret) << "clipboard histories are asked not to keep the text";

    desktop.answer("dlgSaveText", sandbox.path("letter.txt"));
    click("bbnSaveText");
    EXPECT_EQ(sandbox.readBytes("letter.txt"), "one\ntwo\nthree");
    EXPECT_EQ(desktop.dialogsRun.back().title, "Save final text");
    EXPECT_TRUE(desktop.dialogsRun.back().save);
}

TEST_F(MainWindow, FailuresOfCopyAndSaveAreReported) {
    start();
    chooseKey();
    loadCode(encode("text"));
    click("bbnDecode");
    sandbox.writeBytes("kept.txt", "kept");

    desktop.clipboardTakesText = false;
    click("bbnCopy");
    EXPECT_EQ(sentenceShown(), "Unable to copy the text.");

    // Closed so that the next sentence is the one for saving and not a leftover from copying.
    messageWindow().close();
    // The folder does not exist, so the file cannot be created there.
    desktop.answer("dlgSaveText", sandbox.path("no-folder/letter.txt"));
    click("bbnSaveText");
    EXPECT_EQ(sentenceShown(), "Unable to save the file.");
}

TEST_F(MainWindow, AnUnreadableClipboardChangesNothing) {
    start();
    loadCode("01141234");
    // An empty optional is a clipboard that cannot be read, which is not the same as one holding
    // an empty text: that earns "There's nothing to paste." and empties InitialCode, while here
    // the earlier code stays.
    desktop.clipboard.reset();
    click("bbnPaste");
    EXPECT_EQ(sentenceShown(), "Unable to paste the text.");
    EXPECT_EQ(decoder().values().InitialCode, "01141234");
    EXPECT_TRUE(enabled("bbnPaste"));
}

TEST_F(MainWindow, CancellingTheKeyDialogKeepsTheName) {
    start();
    chooseKey();
    // chooseKey prepared an answer for the first dialog only, so this second one is cancelled.
    click("bbnBrowseKey");
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), key);
    EXPECT_EQ(desktop.dialogsRun.back().title, "Select key file");
}

TEST_F(MainWindow, SwitchStartsTheEncoder) {
    start();
    decoder().show();
    click("spbEncoder");
    // Comparing the whole list also proves that no other program was started.
    EXPECT_EQ(desktop.programsStarted, QStringList{"/opt/veskarin/bin/glyphseal"});
    EXPECT_TRUE(decoder().ended());
}

}  // namespace
}  // namespace veskarin::testing
