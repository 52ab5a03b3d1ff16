#include "coder.h"

#include <QScopedValueRollback>

#include <algorithm>

#include "core/atomic_file.h"
#include "core/encoding.h"
#include "core/messages.h"
#include "core/text_file.h"
#include "newkey.h"
#include "shell/command_line.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/launcher.h"
#include "shell/run_support.h"
#include "shell/stored_texts.h"
#include "shell/unscramble.h"
#include "shell/window_messages.h"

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
      dlgLoadInitial("dlgLoadInitial", "Load initial text", "Text files (*.txt)|*.txt|All files (*.*)|*.*",
                     "txt", false),
      dlgOpenKey("dlgOpenKey", "Choose key file", "Key files (*.key)|*.key|All files (*.*)|*.*", "key", false),
      dlgSaveCode("dlgSaveCode", "Save code", "Encoded text files (*.etx)|*.etx|All files (*.*)|*.*", "etx",
                  true) {
    createControls();
    TooLongShown = false;
    FormCreate(arguments, {&dlgLoadInitial, &dlgOpenKey, &dlgSaveCode},
               QString::fromStdString(Unscramble(kStoredEncoderCaption)));
}

TfrmCoder::~TfrmCoder() = default;

void TfrmCoder::createControls() {
    Label2 = PlaceLabel(this, "Label2", 8, 8, QStringLiteral("Initial text:"));
    mmoInitial = Place<ByteMemo>(this, "mmoInitial", QRect(8, 24, 385, 153));
    mmoInitial->setMaxLength(kLongestShownText);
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
    Label3 = PlaceLabel(this, "Label3", 8, 192, QStringLiteral("Key file name:"));
    edtKeyFile = Place<QLineEdit>(this, "edtKeyFile", QRect(8, 208, 257, 21));
    bbnBrowseKeyFile = PlaceButton(this, "bbnBrowseKeyFile", QStringLiteral("Browse..."), QRect(272, 208, 65, 21));
    bbnNewKey = PlaceButton(this, "bbnNewKey", QStringLiteral("Create new key..."), QRect(344, 208, 113, 21));
    imgLogo = createLogo(QRect(128, 216, 41, 41));
    prbCoding = PlaceProgressBar(this, "prbCoding", QRect(8, 240, 449, 9));
    bbnCancelQuickEncoding =
        PlaceButton(this, "bbnCancelQuickEncoding", QStringLiteral("Cancel"), QRect(184, 240, 75, 25));
    bbnCancelQuickEncoding->hide();
    Label1 = PlaceLabel(this, "Label1", 8, 256, QStringLiteral("Final code:"));
    mmoCode = Place<ByteMemo>(this, "mmoCode", QRect(8, 272, 385, 65));
    mmoCode->setReadOnly(true);
    mmoCode->setMaxLength(kFinalCodeMemoLimit);
    bbnCopy = PlaceButton(this, "bbnCopy", QStringLiteral("Copy"), QRect(400, 272, 57, 25));
    bbnCopy->setEnabled(false);
    bbnSaveCode = PlaceButton(this, "bbnSaveCode", QStringLiteral("Save..."), QRect(400, 304, 57, 33));
    bbnSaveCode->setEnabled(false);
    Bevel1 = PlaceBevel(this, "Bevel1", QRect(8, 336, 449, 9), BevelEdge::Bottom);
    createLinkRow(352, "spbDecoder", QStringLiteral("Switch to decoder"), kDecoderProgramName);

    connect(mmoInitial, &ByteMemo::changed, this, &TfrmCoder::mmoInitialChange);
    connect(edtKeyFile, &QLineEdit::textChanged, this, &TfrmCoder::edtKeyFileChange);
    connect(bbnBrowseKeyFile, &QPushButton::clicked, this, &TfrmCoder::bbnBrowseKeyFileClick);
    connect(bbnNewKey, &QPushButton::clicked, this, &TfrmCoder::bbnNewKeyClick);
    connect(bbnLoad, &QPushButton::clicked, this, &TfrmCoder::bbnLoadClick);
    connect(bbnPaste, &QPushButton::clicked, this, &TfrmCoder::bbnPasteClick);
    connect(bbnClear, &QPushButton::clicked, this, &TfrmCoder::bbnClearClick);
    connect(bbnCopy, &QPushButton::clicked, this, &TfrmCoder::bbnCopyClick);
    connect(bbnSaveCode, &QPushButton::clicked, this, &TfrmCoder::bbnSaveCodeClick);
    connect(bbnEncode, &QPushButton::clicked, this, &TfrmCoder::bbnEncodeClick);
    connect(bbnCancelQuickEncoding, &QPushButton::clicked, this, &TfrmCoder::bbnCancelQuickEncodingClick);
}

// --- Command line and quick encoding ---

void TfrmCoder::ApplyCompactLayout() {
    applyCompactLayout({{mmoInitial, mmoCode, Label3, bbnLoad, bbnPaste, bbnClear, bbnEncode, bbnBrowseKeyFile,
                         bbnNewKey, bbnCopy, bbnSaveCode, prbInitialCapacity, spbExit, spbC, switchButton, Bevel1,
                         edtKeyFile, lblHyperLink},
                        Label1,
                        Label2,
                        prbCoding,
                        imgLogo,
                        bbnCancelQuickEncoding});
}

void TfrmCoder::FinishStartup() {
    const bool settingsRead = restorePosition();
    if (QuickMode) {
        // Without settings the message stays up and closing it ends the program; nothing is encoded.
        if (settingsRead) {
            QuickEncode(CommandFile);
        } else {
            show();
        }
    }
    if (OpenFileMode) {
        LoadTextFile(CommandFile);
        ShowInitialText();
    }
}

void TfrmCoder::QuickEncode(const QString& file) {
    show();
    const QString keyFileName = ChooseKeyFile(dlgOpenKey, QString());
    // A text that cannot be read is not encoded as an empty one: the message stays on screen.
    if (!LoadTextFile(file)) return endWithMessageOrClose();
    auto key = loadKeyForRun(keyFileName, KeyUse::Encoding);
    if (!key) return endWithMessageOrClose();
    key_ = std::move(*key);
    activateWindow();
    setFocus();
    Label2->setText(Label2->text() + NameWithoutFolder(keyFileName));
    Label2->adjustSize();
    EncodeInitialText();
    if (Cancelled) return CloseMainWindow();
    saveQuickResult(WithExtension(file, QStringLiteral(".etx")), dlgSaveCode,
                    [this](const QString& target) { return SaveFinalCode(target); });
}

void TfrmCoder::bbnCancelQuickEncodingClick() {
    Running = false;
    CloseMainWindow();
}

// --- Main window ---

void TfrmCoder::mmoInitialChange() {
    bbnEncode->setEnabled(true);
    const std::string shown = mmoInitial->bytes();
    // A text longer than the memo's limit (a loaded Unix text, its lines now ending in CR LF) leaves
    // no free capacity; a value under the bar's range would keep the bar where it stood.
    const auto freeCapacity = static_cast<qint64>(kLongestShownText) - static_cast<qint64>(shown.size());
    prbInitialCapacity->setValue(static_cast<int>(std::max<qint64>(freeCapacity, 0)));
    if (!TooLongShown) InitialText = shown;
    bbnClear->setEnabled(!InitialText.empty());
}

void TfrmCoder::ShowInitialText() {
    if (InitialText.size() > kLongestShownText) {
        TooLongShown = true;
        mmoInitial->setReadOnly(true);
        mmoInitial->setCentred(true);
        mmoInitial->setBytes(kInitialTextTooLong);
    } else {
        TooLongShown = false;
        mmoInitial->setReadOnly(false);
        mmoInitial->setCentred(false);
        mmoInitial->setBytes(InitialText);
    }
}

bool TfrmCoder::LoadTextFile(const QString& fileName) {
    InitialText.clear();
    Result<std::string> text = ReadUpToEndMark(LocalPath(fileName));
    if (!text) {
        ShowError(text.failure());
        return false;
    }
    InitialText = std::move(text.value());
    return true;
}

void TfrmCoder::edtKeyFileChange() { bbnEncode->setEnabled(true); }

void TfrmCoder::bbnBrowseKeyFileClick() { edtKeyFile->setText(ChooseKeyFile(dlgOpenKey, edtKeyFile->text())); }

void TfrmCoder::bbnNewKeyClick() {
    frmNewKey->show();
    frmNewKey->raise();
}

void TfrmCoder::bbnLoadClick() {
    if (const auto chosen = dlgLoadInitial.execute(this)) {
        bbnLoad->setEnabled(false);
        LoadTextFile(*chosen);
        ShowInitialText();
        FinalCode.clear();
        mmoCode->setCentred(false);
        mmoCode->setBytes({});
        bbnLoad->setEnabled(true);
        bbnEncode->setEnabled(true);
    }
    dlgLoadInitial.reset();
}

void TfrmCoder::bbnPasteClick() {
    bbnPaste->setEnabled(false);
    const auto text = TheDesktop().clipboardText();
    if (!text) {
        ShowError(messages::kCannotPasteText);
        bbnPaste->setEnabled(true);
        return;
    }
    // Pasted text becomes UTF-8.
    InitialText = FromDisplay(*text, TextEncoding::Utf8);
    ShowInitialText();
    bbnPaste->setEnabled(true);
    bbnEncode->setEnabled(true);
}

void TfrmCoder::bbnClearClick() {
    TooLongShown = false;
    mmoInitial->setBytes({});
    mmoInitial->setCentred(false);
    mmoInitial->setReadOnly(false);
    mmoInitial->setFocus();
}

void TfrmCoder::bbnCopyClick() {
    if (!TheDesktop().setClipboardText(ToDisplay(FinalCode).text)) ShowError(messages::kCannotCopyCode);
}

void TfrmCoder::bbnSaveCodeClick() {
    if (const auto chosen = dlgSaveCode.execute(this)) SaveFinalCode(*chosen);
    dlgSaveCode.reset();
}

bool TfrmCoder::SaveFinalCode(const QString& fileName) {
    if (WriteFileAtomically(LocalPath(fileName), FinalCode)) return true;
    ShowError(messages::kCannotSaveFile);
    return false;
}

// --- The encoding run ---

void TfrmCoder::bbnEncodeClick() {
    FinalCode.clear();
    if (takeStopRequest()) return;
    auto key = loadKeyForRun(edtKeyFile->text(), KeyUse::Encoding);
    if (!key) return;
    key_ = std::move(*key);
    bbnEncode->setText(QStringLiteral("STOP"));
    EncodeInitialText();
}

void TfrmCoder::EncodeInitialText() {
    const QScopedValueRollback<bool> underway(runUnderway_, true);
    Running = true;
    CopyWasEnabled = false;
    SaveWasEnabled = false;
    if (!QuickMode) DisableForRun();
    // The run works on its own copy: edits made in the memo meanwhile serve the next run.
    const std::string text = InitialText;
    RunProgress progress(*prbCoding, text.size());
    // The run writes into the (emptied) final code's own memory, taken out of it for the run, so a
    // STOP that empties the final code cannot pull it from under the run, and runs after the first
    // write into pages already there instead of touching fresh ones for every digit.
    std::string code;
    code.swap(FinalCode);
    const bool completed = EncodeText(key_, columns_, text, code, KeepResponsive(progress, Running));
    if (!completed) code.clear();  // a stopped run leaves the final code empty, as its STOP made it
    FinalCode.swap(code);
    if (completed) {
        showFinalCode();
        bbnCopy->setEnabled(!FinalCode.empty());
        bbnSaveCode->setEnabled(!FinalCode.empty());
    } else {
        Cancelled = true;
    }
    if (!QuickMode) RestoreAfterRun();
    bbnEncode->setText(QStringLiteral("Encode"));
    prbCoding->setValue(0);
    Running = false;
}

void TfrmCoder::showFinalCode() {
    mmoCode->setCentred(false);
    if (FinalCode.size() <= kLongestShownText) {
        mmoCode->setBytes(FinalCode);
    } else {
        mmoCode->setCentred(true);
        mmoCode->setBytes(kFinalCodeTooLong);
    }
}

void TfrmCoder::DisableForRun() {
    if (bbnCopy->isEnabled()) CopyWasEnabled = true;
    if (bbnSaveCode->isEnabled()) SaveWasEnabled = true;
    for (QWidget* control : std::initializer_list<QWidget*>{bbnBrowseKeyFile, bbnClear, bbnCopy, bbnLoad, bbnNewKey,
                                                            bbnPaste, bbnSaveCode, spbC, switchButton, spbExit,
                                                            lblHyperLink}) {
        control->setEnabled(false);
    }
}

void TfrmCoder::RestoreAfterRun() {
    bbnBrowseKeyFile->setEnabled(true);
    bbnClear->setEnabled(true);
    if (CopyWasEnabled) bbnCopy->setEnabled(true);
    bbnLoad->setEnabled(true);
    bbnNewKey->setEnabled(true);
    bbnPaste->setEnabled(true);
    if (SaveWasEnabled) bbnSaveCode->setEnabled(true);
    spbC->setEnabled(true);
    switchButton->setEnabled(true);
    spbExit->setEnabled(true);
    lblHyperLink->setEnabled(true);
}

}  // namespace veskarin
