#include "coder.h"

#include <algorithm>

#include "core/encoding.h"
#include "core/messages.h"
#include "newkey.h"
#include "shell/widgets/controls.h"
#include "shell/desktop/desktop.h"
#include "shell/desktop/launcher.h"
#include "shell/run/run_support.h"
#include "shell/text/stored_texts.h"
#include "shell/text/unscramble.h"
#include "shell/text/window_messages.h"

namespace veskarin {
namespace {

constexpr std::string_view kInitialTextTooLong =
    "The initial text is too long for displaying\r\n(You still can encode it)";
constexpr std::string_view kFinalCodeTooLong =
    "The final code is too long for displaying\r\n(You still can copy or save the code)";
constexpr std::size_t kFinalCodeMemoLimit = kLongestShownText + 1;

}  // namespace

TfrmCoder::TfrmCoder(const QStringList& arguments)
    : MainWindow({"frmCoder", 465, 419, 4, "ENCODE"}),
      dlgLoadInitial("dlgLoadInitial", "Load initial text", "Text files (*.txt)|*.txt|All files (*.*)|*.*", "txt",
                     false),
      dlgOpenKey("dlgOpenKey", "Choose key file", "Key files (*.key)|*.key|All files (*.*)|*.*", "key", false),
      dlgSaveCode("dlgSaveCode", "Save code", "Encoded text files (*.etx)|*.etx|All files (*.*)|*.*", "etx", true) {
    createControls();
    mmoInitial->setFocus();  // where the user's first step is: the text to encode
    values_.TooLongShown = false;
    FormCreate(arguments, designedRun(), {&dlgLoadInitial, &dlgOpenKey, &dlgSaveCode},
               QString::fromStdString(Unscramble(kStoredEncoderCaption)));
}

TfrmCoder::~TfrmCoder() = default;

void TfrmCoder::setNewKeyWindow(TfrmNewKey* window) {
    frmNewKey = window;
    connect(frmNewKey, &TfrmNewKey::keyCreated, edtKeyFile, &QLineEdit::setText);
}

void TfrmCoder::createControls() {
    Label2 = PlaceLabel(this, "Label2", 8, 8, QStringLiteral("Initial text:"));
    mmoInitial = Place<ByteMemo>(this, "mmoInitial", QRect(8, 24, 385, 153));
    mmoInitial->setMaxLength(kLongestShownText);
    NameAfter(mmoInitial, Label2);  // Tab types a tab here (tabs are encodable); Ctrl+Tab leaves it
    bbnLoad = PlaceButton(this, "bbnLoad", QStringLiteral("Load..."), QRect(400, 24, 57, 25));
    bbnPaste = PlaceButton(this, "bbnPaste", QStringLiteral("Paste"), QRect(400, 56, 57, 25));
    bbnClear = PlaceButton(this, "bbnClear", QStringLiteral("Clear"), QRect(400, 88, 57, 25));
    bbnClear->setEnabled(false);
    bbnEncode = PlaceButton(this, "bbnEncode", QStringLiteral("Encode"), QRect(400, 120, 57, 57));
    bbnEncode->setEnabled(false);
    prbInitialCapacity = PlaceProgressBar(this, "prbInitialCapacity", QRect(298, 184, 95, 7));
    prbInitialCapacity->setRange(0, static_cast<int>(kLongestShownText));
    prbInitialCapacity->setValue(static_cast<int>(kLongestShownText));
    prbInitialCapacity->setToolTip(QStringLiteral("Free capacity of initial text field"));
    prbInitialCapacity->setAccessibleName(QStringLiteral("Free capacity of the initial text"));
    Label3 = PlaceLabel(this, "Label3", 8, 192, QStringLiteral("Key file name:"));
    edtKeyFile = Place<QLineEdit>(this, "edtKeyFile", QRect(8, 208, 257, 21));
    NameAfter(edtKeyFile, Label3);
    bbnBrowseKeyFile = PlaceButton(this, "bbnBrowseKeyFile", QStringLiteral("Browse..."), QRect(272, 208, 65, 21));
    bbnNewKey = PlaceButton(this, "bbnNewKey", QStringLiteral("Create new key..."), QRect(344, 208, 113, 21));
    imgLogo = createLogo(QRect(128, 216, 41, 41));
    prbCoding = PlaceProgressBar(this, "prbCoding", QRect(8, 240, 449, 9));
    prbCoding->setAccessibleName(QStringLiteral("Encoding progress"));
    bbnCancelQuickEncoding =
        PlaceButton(this, "bbnCancelQuickEncoding", QStringLiteral("Cancel"), QRect(184, 240, 75, 25));
    bbnCancelQuickEncoding->hide();
    Label1 = PlaceLabel(this, "Label1", 8, 256, QStringLiteral("Final code:"));
    mmoCode = Place<ByteMemo>(this, "mmoCode", QRect(8, 272, 385, 65));
    mmoCode->setReadOnly(true);
    mmoCode->setTabChangesFocus(true);
    NameAfter(mmoCode, Label1);
    mmoCode->setMaxLength(kFinalCodeMemoLimit);
    bbnCopy = PlaceButton(this, "bbnCopy", QStringLiteral("Copy"), QRect(400, 272, 57, 25));
    bbnCopy->setEnabled(false);
    bbnSaveCode = PlaceButton(this, "bbnSaveCode", QStringLiteral("Save..."), QRect(400, 304, 57, 33));
    bbnSaveCode->setEnabled(false);
    Bevel1 = PlaceBevel(this, "Bevel1", QRect(8, 336, 449, 9), BevelEdge::Bottom);
    createLinkRow(352, "spbDecoder", QStringLiteral("Switch to decoder"), kDecoderProgramName);

    connect(mmoInitial, &ByteMemo::changed, this, &TfrmCoder::mmoInitialChange);
    connect(edtKeyFile, &QLineEdit::textChanged, this, &TfrmCoder::edtKeyFileChange);
    connect(bbnBrowseKeyFile, &QPushButton::clicked, this, [this] { browseKeyFile(*edtKeyFile); });
    connect(bbnNewKey, &QPushButton::clicked, this, &TfrmCoder::bbnNewKeyClick);
    connect(bbnLoad, &QPushButton::clicked, this, &TfrmCoder::bbnLoadClick);
    connect(bbnPaste, &QPushButton::clicked, this, &TfrmCoder::bbnPasteClick);
    connect(bbnClear, &QPushButton::clicked, this, &TfrmCoder::bbnClearClick);
    connect(bbnCopy, &QPushButton::clicked, this, &TfrmCoder::bbnCopyClick);
    connect(bbnSaveCode, &QPushButton::clicked, this, &TfrmCoder::saveThroughDialog);
    connect(bbnEncode, &QPushButton::clicked, this, &TfrmCoder::bbnEncodeClick);
}

// The encoder's controls for its run, its compact layout and its quick run.
MainWindow::RunDesign TfrmCoder::designedRun() {
    return {.runButton = bbnEncode,
            .runCaption = QStringLiteral("Encode"),
            .progress = prbCoding,
            .disabledDuringRun = {bbnBrowseKeyFile, bbnClear, bbnCopy, bbnLoad, bbnNewKey, bbnPaste, bbnSaveCode, spbC,
                                  switchButton, spbExit, lblHyperLink},
            .copy = bbnCopy,
            .save = bbnSaveCode,
            .hasResult = [this] { return !values_.FinalCode.empty(); },
            .quickRun = {.hiddenWhenCompact = {mmoInitial, mmoCode, Label3, bbnLoad, bbnPaste, bbnClear, bbnEncode,
                                               bbnBrowseKeyFile, bbnNewKey, bbnCopy, bbnSaveCode, prbInitialCapacity,
                                               spbExit, spbC, switchButton, Bevel1, edtKeyFile, lblHyperLink},
                         .sourceLabel = Label1,
                         .keyLabel = Label2,
                         .logo = imgLogo,
                         .cancel = bbnCancelQuickEncoding,
                         .resultExtension = QStringLiteral(".etx")},
            .keyDialog = &dlgOpenKey,
            .saveDialog = &dlgSaveCode,
            .keyFileEdit = edtKeyFile,
            .keyFor = KeyUse::Encoding,
            .loadInput = [this](const QString& file) { return LoadTextFile(file); },
            .showInput = [this] { ShowInitialText(); },
            .loadChosen = [this](const QString& file) { loadInitialText(file); },
            // A quick run over several files starts each run with no code, as a click on "Encode" does.
            .run =
                [this] {
                    values_.FinalCode.clear();
                    EncodeInitialText();
                },
            .resultBytes = [this](std::string&) -> std::string_view { return values_.FinalCode; }};
}

// --- Main window ---

void TfrmCoder::mmoInitialChange() {
    bbnEncode->setEnabled(true);
    const std::string shown = mmoInitial->bytes();
    // A text longer than the memo's limit (a loaded Unix text, its lines now ending in CR LF) leaves
    // no free capacity; a value under the bar's range would keep the bar where it stood.
    const auto freeCapacity = static_cast<qint64>(kLongestShownText) - static_cast<qint64>(shown.size());
    prbInitialCapacity->setValue(static_cast<int>(std::max<qint64>(freeCapacity, 0)));
    if (!values_.TooLongShown) values_.InitialText = shown;
    bbnClear->setEnabled(!values_.InitialText.empty());
}

void TfrmCoder::ShowInitialText() {
    values_.TooLongShown = values_.InitialText.size() > kLongestShownText;
    mmoInitial->setReadOnly(values_.TooLongShown);
    mmoInitial->showBytesOrNotice(values_.InitialText, kInitialTextTooLong);
}

bool TfrmCoder::LoadTextFile(const QString& fileName) { return readInputFile(fileName, values_.InitialText); }

void TfrmCoder::edtKeyFileChange() { bbnEncode->setEnabled(true); }

void TfrmCoder::bbnNewKeyClick() {
    frmNewKey->show();
    frmNewKey->raise();
}

void TfrmCoder::bbnLoadClick() {
    if (const auto chosen = dlgLoadInitial.execute(this)) loadInitialText(*chosen);
    dlgLoadInitial.reset();
}

void TfrmCoder::loadInitialText(const QString& fileName) {
    bbnLoad->setEnabled(false);
    LoadTextFile(fileName);
    ShowInitialText();
    values_.FinalCode.clear();
    mmoCode->setCentred(false);
    mmoCode->setBytes({});
    enableCopyAndSaveByResult();
    bbnLoad->setEnabled(true);
    bbnEncode->setEnabled(true);
}

void TfrmCoder::bbnPasteClick() {
    bbnPaste->setEnabled(false);
    if (auto text = pastedBytes()) {
        values_.InitialText = std::move(*text);
        ShowInitialText();
        bbnEncode->setEnabled(true);
    }
    bbnPaste->setEnabled(true);
}

void TfrmCoder::bbnClearClick() {
    values_.TooLongShown = false;
    mmoInitial->setBytes({});
    mmoInitial->setCentred(false);
    mmoInitial->setReadOnly(false);
    mmoInitial->setFocus();
}

void TfrmCoder::bbnCopyClick() {
    if (!TheDesktop().setClipboardText(ToDisplay(values_.FinalCode).text)) ShowError(messages::kCannotCopyCode);
}

// --- The encoding run ---

void TfrmCoder::bbnEncodeClick() {
    values_.FinalCode.clear();
    requestRun(edtKeyFile->text());
}

void TfrmCoder::EncodeInitialText() {
    runInWindow([this] { return encodeIntoFinalCode(); });
}

RunEnd TfrmCoder::encodeIntoFinalCode() {
    // The run's key was read for encoding, so fits its code width; a key that did not is refused.
    Result<Encoder> encoder = Encoder::For(runKey(), columns_);
    if (!encoder) {
        ShowError(encoder.failure());
        return RunEnd::Failed;
    }
    // The run works on its own copy: edits made in the memo meanwhile serve the next run.
    const std::string text = values_.InitialText;
    RunProgress progress(*prbCoding, text.size());
    // The run writes into the (emptied) final code's own memory, taken out of it for the run, so a
    // STOP that empties the final code cannot pull it from under the run, and runs after the first
    // write into pages already there instead of touching fresh ones for every digit.
    std::string code;
    code.swap(values_.FinalCode);
    const bool completed = EncodeText(encoder.value(), text, code, keepResponsive(progress));
    if (!completed) code.clear();  // a stopped run leaves the final code empty, as its STOP made it
    values_.FinalCode.swap(code);
    if (!completed) return RunEnd::Stopped;
    showFinalCode();
    enableCopyAndSaveByResult();
    return RunEnd::Finished;
}

void TfrmCoder::showFinalCode() { mmoCode->showBytesOrNotice(values_.FinalCode, kFinalCodeTooLong); }

}  // namespace veskarin
