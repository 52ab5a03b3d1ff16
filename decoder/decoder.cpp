/*
 * Runs the decoding window: a code is loaded or pasted, stripped of white space, checked and kept
 * in values_, then decoded with the chosen key into text to copy or save. The memos are only
 * views, since a long code or text is replaced there by a notice while values_ keeps it whole. The
 * base window drives runs through the callbacks in designedRun, which lead to DecodeInitialCode
 * and decodeIntoFinalText. The final text must be set before its memo is, because the memo's
 * change handler reads it to enable the buttons.
 */
#include "decoder.h"

#include "core/code_check.h"
#include "core/decoding.h"
#include "core/messages.h"
#include "shell/widgets/controls.h"
#include "shell/desktop/desktop.h"
#include "shell/desktop/launcher.h"
#include "shell/run/run_support.h"
#include "shell/text/stored_texts.h"
#include "shell/text/unscramble.h"
#include "shell/text/window_messages.h"

namespace veskarin {
namespace {

constexpr std::string_view kInitialCodeTooLong =
    "The initial text is too long for displaying\r\n(You still can decode it)";
constexpr std::string_view kFinalTextTooLong =
    "The text is too long for displaying\r\n(It can be copied or saved anyway)";

}  // namespace

TfrmDecoder::TfrmDecoder(const QStringList& arguments)
    : MainWindow({"frmDecoder", 465, 438, 3, "DECODE"}),
      dlgLoadCode("dlgLoadCode", "Load initial code", "Encoded text files (*.etx)|*.etx|All files (*.*)|*.*", "etx",
                  false),
      dlgLoadKey("dlgLoadKey", "Select key file", "Key file (*.key)|*.key|All files (*.*)|*.*", "key", false),
      dlgSaveText("dlgSaveText", "Save final text", "Text files (*.txt)|*.txt|All files (*.*)|*.*", "txt", true) {
    createControls();
    bbnLoadCode->setFocus();  // where the user's first step is: the code memo only shows what is loaded
    // This has to follow createControls: designedRun copies the control pointers, which are null
    // until the controls are made.
    FormCreate(arguments, designedRun(), {&dlgLoadCode, &dlgLoadKey, &dlgSaveText},
               QString::fromStdString(Unscramble(kStoredDecoderCaption)));
}

TfrmDecoder::~TfrmDecoder() = default;

void TfrmDecoder::createControls() {
    Label1 = PlaceLabel(this, "Label1", 8, 8, QStringLiteral("Initial code:"));
    mmoCode = Place<ByteMemo>(this, "mmoCode", QRect(8, 24, 385, 97));
    mmoCode->setReadOnly(true);
    mmoCode->setTabChangesFocus(true);
    NameAfter(mmoCode, Label1);
    // The limit concerns the memo alone; decoding reads values_.InitialCode, whatever its length.
    mmoCode->setMaxLength(kLongestShownText);
    bbnLoadCode = PlaceButton(this, "bbnLoadCode", QStringLiteral("Load..."), QRect(400, 24, 57, 25));
    bbnPaste = PlaceButton(this, "bbnPaste", QStringLiteral("Paste"), QRect(400, 56, 57, 25));
    bbnDecode = PlaceButton(this, "bbnDecode", QStringLiteral("Decode"), QRect(400, 88, 57, 33));
    bbnDecode->setEnabled(false);
    Label3 = PlaceLabel(this, "Label3", 8, 144, QStringLiteral("Key file name:"));
    edtKeyFile = Place<QLineEdit>(this, "edtKeyFile", QRect(8, 160, 377, 21));
    NameAfter(edtKeyFile, Label3);
    bbnBrowseKey = PlaceButton(this, "bbnBrowseKey", QStringLiteral("Browse..."), QRect(392, 160, 65, 21));
    prbDecoding = PlaceProgressBar(this, "prbDecoding", QRect(8, 192, 449, 9));
    prbDecoding->setAccessibleName(QStringLiteral("Decoding progress"));
    imgLogo = createLogo(QRect(136, 192, 41, 41));
    // The button lies across the progress bar's strip, from x 192 to 266, so it starts hidden.
    bbnCancelQuickDecoding =
        PlaceButton(this, "bbnCancelQuickDecoding", QStringLiteral("Cancel"), QRect(192, 192, 75, 25));
    bbnCancelQuickDecoding->hide();
    Label2 = PlaceLabel(this, "Label2", 8, 216, QStringLiteral("Final text:"));
    mmoText = Place<ByteMemo>(this, "mmoText", QRect(8, 232, 385, 121));
    mmoText->setReadOnly(true);
    mmoText->setTabChangesFocus(true);
    NameAfter(mmoText, Label2);
    mmoText->setMaxLength(kLongestShownText);
    bbnCopy = PlaceButton(this, "bbnCopy", QStringLiteral("Copy"), QRect(400, 232, 57, 25));
    bbnCopy->setEnabled(false);
    bbnSaveText = PlaceButton(this, "bbnSaveText", QStringLiteral("Save..."), QRect(400, 264, 57, 89));
    bbnSaveText->setEnabled(false);
    Bevel1 = PlaceBevel(this, "Bevel1", QRect(8, 352, 449, 9), BevelEdge::Bottom);
    createLinkRow(368, "spbEncoder", QStringLiteral("Switch to encoder"), kEncoderProgramName);

    connect(mmoCode, &ByteMemo::changed, this, &TfrmDecoder::mmoCodeChange);
    connect(mmoText, &ByteMemo::changed, this, &TfrmDecoder::mmoTextChange);
    connect(edtKeyFile, &QLineEdit::textChanged, this, &TfrmDecoder::edtKeyFileChange);
    connect(bbnBrowseKey, &QPushButton::clicked, this, [this] { browseKeyFile(*edtKeyFile); });
    connect(bbnLoadCode, &QPushButton::clicked, this, &TfrmDecoder::bbnLoadCodeClick);
    connect(bbnPaste, &QPushButton::clicked, this, &TfrmDecoder::bbnPasteClick);
    connect(bbnCopy, &QPushButton::clicked, this, &TfrmDecoder::bbnCopyClick);
    connect(bbnSaveText, &QPushButton::clicked, this, &TfrmDecoder::saveThroughDialog);
    connect(bbnDecode, &QPushButton::clicked, this, &TfrmDecoder::bbnDecodeClick);
}

// The decoder's controls for its run, its compact layout and its quick run.
MainWindow::RunDesign TfrmDecoder::designedRun() {
    // The pointers are copied now, but the lambdas read values_ when they are called, so they see
    // the code and text of that moment.
    return {.runButton = bbnDecode,
            .runCaption = QStringLiteral("Decode"),
            .progress = prbDecoding,
            .disabledDuringRun = {bbnBrowseKey, bbnCopy, bbnLoadCode, bbnPaste, bbnSaveText, spbC, switchButton,
                                  spbExit, lblHyperLink},
            .copy = bbnCopy,
            .save = bbnSaveText,
            .hasResult = [this] { return !values_.FinalText.empty(); },
            .quickRun = {.hiddenWhenCompact = {mmoCode, mmoText, Label3, bbnLoadCode, bbnPaste, bbnDecode, bbnBrowseKey,
                                               bbnCopy, bbnSaveText, spbExit, spbC, switchButton, Bevel1, edtKeyFile,
                                               lblHyperLink},
                         .sourceLabel = Label1,
                         .keyLabel = Label2,
                         .logo = imgLogo,
                         .cancel = bbnCancelQuickDecoding,
                         .resultExtension = QStringLiteral(".txt")},
            .keyDialog = &dlgLoadKey,
            .saveDialog = &dlgSaveText,
            .keyFileEdit = edtKeyFile,
            .keyFor = KeyUse::Decoding,
            .loadInput = [this](const QString& file) { return LoadCodeFile(file); },
            .showInput = [this] { ShowInitialCode(); },
            .loadChosen = [this](const QString& file) { loadInitialCode(file); },
            // A quick run over several files starts each run with no text, as a click on "Decode" does.
            .run =
                [this] {
                    values_.FinalText.clear();
                    DecodeInitialCode();
                },
            // Every line break leaves the program as a single line feed.
            .resultBytes = [this](std::string& scratch) -> std::string_view {
                // The returned view points into scratch, so the caller must keep that string alive
                // and unchanged while using the bytes. A text of a, CR LF, b is 4 bytes here and 3
                // on leaving.
                scratch = WithLineFeeds(values_.FinalText);
                return scratch;
            }};
}

// --- Main window ---

void TfrmDecoder::mmoCodeChange() { bbnDecode->setEnabled(true); }

void TfrmDecoder::mmoTextChange() {
    // The final text decides, not what the memo shows.
    bbnCopy->setEnabled(!values_.FinalText.empty());
    bbnSaveText->setEnabled(!values_.FinalText.empty());
}

void TfrmDecoder::edtKeyFileChange() { bbnDecode->setEnabled(true); }

bool TfrmDecoder::LoadCodeFile(const QString& fileName) {
    if (!readInputFile(fileName, values_.InitialCode)) return false;
    return takeInitialCode(CodeSource::File);
}

// Works in place on values_.InitialCode, which the caller has already filled. White space has to
// go before the check, which would otherwise judge the line wraps as part of the code.
bool TfrmDecoder::takeInitialCode(CodeSource source) {
    // A code read back from mail or chat comes wrapped and spaced: its digits alone are the code.
    RemoveWhiteSpace(values_.InitialCode);
    if (const Failure failure = CheckCode(values_.InitialCode, source)) {
        ShowError(*failure);
        // Emptying it keeps a rejected code away from DecodeCode: a run started afterwards finds
        // no code and ends at once.
        values_.InitialCode.clear();
        return false;
    }
    return true;
}

void TfrmDecoder::ShowInitialCode() { mmoCode->showBytesOrNotice(values_.InitialCode, kInitialCodeTooLong); }

void TfrmDecoder::bbnLoadCodeClick() {
    bbnDecode->setEnabled(true);  // also when the dialog is cancelled
    if (const auto chosen = dlgLoadCode.execute(this)) loadInitialCode(*chosen);
    // Reset after a choice and after a cancel alike.
    dlgLoadCode.reset();
}

// The load button is off while the file is read and comes back on whether or not the load
// succeeds. A failed load leaves the earlier final text in place.
void TfrmDecoder::loadInitialCode(const QString& fileName) {
    bbnDecode->setEnabled(true);
    bbnLoadCode->setEnabled(false);
    if (LoadCodeFile(fileName)) {
        ShowInitialCode();
        // Cleared before the memo is emptied, so that the change handler finds no result and
        // switches off Copy and Save.
        values_.FinalText.clear();
        mmoText->setCentred(false);
        mmoText->setBytes({});
    }
    bbnLoadCode->setEnabled(true);
}

void TfrmDecoder::bbnPasteClick() {
    bbnPaste->setEnabled(false);
    bbnDecode->setEnabled(true);
    // With nothing usable on the clipboard, the present code stays.
    if (auto text = pastedBytes()) {
        // The old code is replaced before the check, so a paste that fails it leaves no code at
        // all. Unlike loading, pasting does not touch the final text.
        values_.InitialCode = std::move(*text);
        if (takeInitialCode(CodeSource::Clipboard)) ShowInitialCode();
    }
    bbnPaste->setEnabled(true);
}

void TfrmDecoder::bbnCopyClick() {
    // The decoded text goes out through the clipboard call for secret text, with its CR LF breaks
    // turned into line feeds first.
    if (!TheDesktop().setClipboardSecretText(ToDisplay(WithLineFeeds(values_.FinalText)).text)) {
        ShowError(messages::kCannotCopyText);
    }
}

// --- The decoding run ---

void TfrmDecoder::bbnDecodeClick() {
    // Cleared before the run is requested, so a run that is stopped or fails leaves no earlier
    // text to be copied or saved as its result.
    values_.FinalText.clear();
    requestRun(edtKeyFile->text());
}

// Both a click on the run button and a quick run arrive here; runInWindow carries out the work and
// receives how it ended.
void TfrmDecoder::DecodeInitialCode() {
    runInWindow([this] { return decodeIntoFinalText(); });
}

// Decodes into a local string and hands it to values_ only after a complete run, so partial text
// never becomes the result.
RunEnd TfrmDecoder::decodeIntoFinalText() {
    const std::string& code = values_.InitialCode;
    // With no code loaded there is nothing to decode: the run ends at once, its final text empty.
    if (code.empty()) return RunEnd::Finished;
    // Progress is measured in groups of the key's code width, not in single digits.
    RunProgress progress(*prbDecoding, GroupCount(code, runKey().codeWidth));
    std::string text;
    // CR LF is asked for because FinalText promises it; copying and saving convert it back.
    const DecodeEnd end = DecodeCode(runKey(), code, LineBreak::CrLf, text, keepResponsive(progress));
    // Tested apart from the failures: a stop is the user's choice and shows no error.
    if (end == DecodeEnd::Stopped) return RunEnd::Stopped;
    if (end != DecodeEnd::Finished) {
        values_.FinalText.clear();
        // A bar left partway would suggest that some text had been decoded.
        prbDecoding->setValue(0);
        // The dereference relies on DecodeFailure having a sentence for every end other than
        // Finished and Stopped, which have returned or been excluded above.
        ShowError(*DecodeFailure(end));
        return RunEnd::Failed;
    }
    // Moved in before it is shown, since showFinalText and the button update both read it from
    // values_.
    values_.FinalText = std::move(text);
    showFinalText();
    // A memo that already showed this text reports no change, so the memo's handler is not enough.
    enableCopyAndSaveByResult();
    return RunEnd::Finished;
}

// A text too long for the memo is replaced by the notice on screen only; Copy and Save still use
// the whole of it.
void TfrmDecoder::showFinalText() { mmoText->showBytesOrNotice(values_.FinalText, kFinalTextTooLong); }

}  // namespace veskarin
