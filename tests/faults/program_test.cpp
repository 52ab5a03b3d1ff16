/*
 * Lets one test body drive either the encoder or the decoder. A table for each program supplies
 * control names, captions and file extensions, and the helpers look these up through the selected
 * program instead of branching in every test. Texts pass through the helpers in both directions:
 * input is encoded first when the decoder is to read it, and saved code is decoded again before
 * comparison. Select the program, then start it, before using any helper that reaches into its
 * windows; the key made in SetUp serves both directions.
 */
#include "program_test.h"

#include <QAccessible>
#include <QListWidget>

#include "core/decoding.h"
#include "core/key_table.h"
#include "decoder/decoder.h"
#include "encoder/coder.h"
#include "test_support.h"

namespace veskarin::testing {

// Both tables are static, built on the first call, so the returned reference and the names in it
// stay valid across restarts of the windows.
const ProgramDesign& DesignOf(Program program) {
    static const ProgramDesign encoder{
        .name = "Encoder",
        .verb = "ENCODE",
        .keyDialog = "dlgOpenKey",
        .browseKey = "bbnBrowseKeyFile",
        .load = "bbnLoad",
        .inputMemo = "mmoInitial",
        .run = "bbnEncode",
        .runCaption = "Encode",
        .saveDialog = "dlgSaveCode",
        .save = "bbnSaveCode",
        .inputExtension = ".txt",
        .outputExtension = ".etx",
        .resultMemo = "mmoCode",
        .progress = "prbCoding",
        .cancel = "bbnCancelQuickEncoding",
        .saveDialogTitle = "Save code",
        .disabledDuringRun = {"bbnBrowseKeyFile", "bbnClear", "bbnCopy", "bbnLoad", "bbnNewKey", "bbnPaste",
                              "bbnSaveCode", "spbC", "spbDecoder", "spbExit", "lblHyperLink"},
        .hiddenWhenCompact = {"mmoInitial", "mmoCode", "Label3", "bbnLoad", "bbnPaste", "bbnClear", "bbnEncode",
                              "bbnBrowseKeyFile", "bbnNewKey", "bbnCopy", "bbnSaveCode", "prbInitialCapacity",
                              "spbExit", "spbC", "spbDecoder", "Bevel1", "edtKeyFile", "lblHyperLink"}};
    // The extensions mirror the encoder's: the encoder turns first.txt into first.etx, and the
    // decoder turns first.etx into first.txt.
    static const ProgramDesign decoder{
        .name = "Decoder",
        .verb = "DECODE",
        .keyDialog = "dlgLoadKey",
        .browseKey = "bbnBrowseKey",
        .load = "bbnLoadCode",
        .inputMemo = "mmoCode",
        .run = "bbnDecode",
        .runCaption = "Decode",
        .saveDialog = "dlgSaveText",
        .save = "bbnSaveText",
        .inputExtension = ".etx",
        .outputExtension = ".txt",
        .resultMemo = "mmoText",
        .progress = "prbDecoding",
        .cancel = "bbnCancelQuickDecoding",
        .saveDialogTitle = "Save final text",
        .disabledDuringRun = {"bbnBrowseKey", "bbnCopy", "bbnLoadCode", "bbnPaste", "bbnSaveText", "spbC", "spbEncoder",
                              "spbExit", "lblHyperLink"},
        .hiddenWhenCompact = {"mmoCode", "mmoText", "Label3", "bbnLoadCode", "bbnPaste", "bbnDecode", "bbnBrowseKey",
                              "bbnCopy", "bbnSaveText", "spbExit", "spbC", "spbEncoder", "Bevel1", "edtKeyFile",
                              "lblHyperLink"}};
    return program == Program::Encoder ? encoder : decoder;
}

// GoogleTest finds this by argument-dependent lookup when it prints a test parameter, so it must
// stay in the namespace of Program.
void PrintTo(Program program, std::ostream* out) { *out << DesignOf(program).name; }

void ProgramTest::start(const QStringList& arguments) {
    // The windows of an earlier start go first.
    encoder_ = EncoderWindows();
    // Both sets are cleared, because setProgram may have switched programs since the last start.
    decoder_ = DecoderWindows();
    if (program_ == Program::Encoder) {
        // The right-hand side is evaluated before the assignment, so without the clearing above
        // the new windows would be built while the old ones still existed. The member is filled
        // only when this call returns; code that runs during start-up cannot use window() yet.
        encoder_ = CreateEncoderWindows(arguments);
    } else {
        decoder_ = CreateDecoderWindows(arguments);
    }
}

MainWindow& ProgramTest::window() {
    if (program_ == Program::Encoder) return *encoder_.frmCoder;
    return *decoder_.frmDecoder;
}

TfrmError& ProgramTest::messageWindow() {
    return program_ == Program::Encoder ? *encoder_.frmError : *decoder_.frmError;
}

std::string ProgramTest::inputFor(const std::string& text) {
    if (program_ == Program::Encoder) return text;
    return EncodeWithKeyFile(key, text);
}

void ProgramTest::prepareRun(const std::string& text) {
    desktop.clipboard = QString::fromStdString(inputFor(text));
    click("bbnPaste");
    // The answer is queued before the click, since the click is what opens the key dialog.
    desktop.answer(design().keyDialog, key);
    click(design().browseKey);
}

void ProgramTest::runOn(const std::string& text) {
    prepareRun(text);
    click(design().run);
}

std::string ProgramTest::input() {
    if (program_ == Program::Encoder) return encoder_.frmCoder->values().InitialText;
    return decoder_.frmDecoder->values().InitialCode;
}

std::string ProgramTest::result() {
    if (program_ == Program::Encoder) return encoder_.frmCoder->values().FinalCode;
    return WithLineFeeds(decoder_.frmDecoder->values().FinalText);
}

std::string ProgramTest::textOf(const std::string& saved) {
    if (program_ == Program::Decoder) return saved;
    const auto loaded = LoadKeyFile(key.toStdString(), KeyUse::Decoding);
    EXPECT_TRUE(loaded.ok());
    std::string text;
    // The way decoding ended is checked as well as the text, so code that stops short fails the
    // test even if the text so far matches.
    EXPECT_EQ(DecodeCode(loaded.value(), saved, LineBreak::Lf, text), DecodeEnd::Finished);
    return text;
}

std::string ProgramTest::settingsBytes() const { return ReadFile(sandbox.settingsFile().toStdString()); }

void ProgramTest::runQuickly(const QString& name, const QString& verb) {
    // A quick run asks for its key inside start, so the answer has to be waiting beforehand.
    desktop.answer(design().keyDialog, key);
    start({verb, name});
}

QString ProgramTest::writeInputFile(const QString& name, const std::string& text) {
    // The returned name is relative to the sandbox and carries the extension: "docs/third" gives
    // "docs/third.txt" for the encoder.
    const QString file = name + QString::fromLatin1(design().inputExtension);
    sandbox.writeBytes(file, inputFor(text));
    return file;
}

void ProgramTest::expectUsable() {
    EXPECT_FALSE(window().state().Running);
    // The run button is not among the controls in disabledDuringRun; its caption is what shows
    // that the run is over.
    EXPECT_EQ(control<QAbstractButton>(design().run)->text(), design().runCaption);
    for (const char* name : {design().run, design().browseKey, "bbnPaste", "spbExit"}) {
        EXPECT_TRUE(enabled(name)) << name;
    }
}

QWidget* ProgramTest::accountWindow() {
    QWidget* account = liveWindow("frmAccount");
    // A window that exists but is hidden counts as no account.
    return account && account->isVisible() ? account : nullptr;
}

QStringList ProgramTest::accountRead() {
    QWidget* account = accountWindow();
    // No account gives an empty list, the same as an account without lines; use accountWindow to
    // tell them apart.
    if (!account) return {};
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(account->findChild<QListWidget*>("lstAccount"));
    EXPECT_EQ(list->role(), QAccessible::List);
    QStringList lines;
    for (int i = 0; i < list->childCount(); ++i) lines << list->child(i)->text(QAccessible::Name);
    return lines;
}

void ProgramTest::closeAccountAndExpectTheEnd() {
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_NE(accountWindow(), nullptr);
    // Checked before the click, so that the end can be put down to closing the account.
    EXPECT_FALSE(window().ended());
    clickInLiveWindow("frmAccount", "bbnClose");
    EXPECT_TRUE(window().ended());
}

}  // namespace veskarin::testing
