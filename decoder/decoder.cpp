#include "decoder.h"

#include <QScopedValueRollback>

#include "core/atomic_file.h"
#include "core/code_check.h"
#include "core/decoding.h"
#include "core/messages.h"
#include "core/text_file.h"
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
    FormCreate(arguments, {&dlgLoadCode, &dlgLoadKey, &dlgSaveText},
               QString::fromStdString(Unscramble(kStoredDecoderCaption)));
}

TfrmDecoder::~TfrmDecoder() = default;

void TfrmDecoder::createControls() {
    Label1 = PlaceLabel(this, "Label1", 8, 8, QStringLiteral("Initial code:"));
    mmoCode = Place<ByteMemo>(this, "mmoCode", QRect(8, 24, 385, 97));
    mmoCode->setReadOnly(true);
    mmoCode->setFocusPolicy(Qt::ClickFocus);  // skipped by the Tab key
    mmoCode->setMaxLength(kLongestShownText);
    bbnLoadCode = PlaceButton(this, "bbnLoadCode", QStringLiteral("Load..."), QRect(400, 24, 57, 25));
    bbnPaste = PlaceButton(this, "bbnPaste", QStringLiteral("Paste"), QRect(400, 56, 57, 25));
    bbnDecode = PlaceButton(this, "bbnDecode", QStringLiteral("Decode"), QRect(400, 88, 57, 33));
    bbnDecode->setEnabled(false);
    Label3 = PlaceLabel(this, "Label3", 8, 144, QStringLiteral("Key file name:"));
    edtKeyFile = Place<QLineEdit>(this, "edtKeyFile", QRect(8, 160, 377, 21));
    bbnBrowseKey = PlaceButton(this, "bbnBrowseKey", QStringLiteral("Browse..."), QRect(392, 160, 65, 21));
    prbDecoding = PlaceProgressBar(this, "prbDecoding", QRect(8, 192, 449, 9));
    imgLogo = createLogo(QRect(136, 192, 41, 41));
    bbnCancelQuickDecoding =
        PlaceButton(this, "bbnCancelQuickDecoding", QStringLiteral("Cancel"), QRect(192, 192, 75, 25));
    bbnCancelQuickDecoding->hide();
    Label2 = PlaceLabel(this, "Label2", 8, 216, QStringLiteral("Final text:"));
    mmoText = Place<ByteMemo>(this, "mmoText", QRect(8, 232, 385, 121));
    mmoText->setReadOnly(true);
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
    connect(bbnBrowseKey, &QPushButton::clicked, this, &TfrmDecoder::bbnBrowseKeyClick);
    connect(bbnLoadCode, &QPushButton::clicked, this, &TfrmDecoder::bbnLoadCodeClick);
    connect(bbnPaste, &QPushButton::clicked, this, &TfrmDecoder::bbnPasteClick);
    connect(bbnCopy, &QPushButton::clicked, this, &TfrmDecoder::bbnCopyClick);
    connect(bbnSaveText, &QPushButton::clicked, this, &TfrmDecoder::bbnSaveTextClick);
    connect(bbnDecode, &QPushButton::clicked, this, &TfrmDecoder::bbnDecodeClick);
    connect(bbnCancelQuickDecoding, &QPushButton::clicked, this, &TfrmDecoder::bbnCancelQuickDecodingClick);
}

// --- Command line and quick decoding ---

void TfrmDecoder::ApplyCompactLayout() {
    applyCompactLayout({{mmoCode, mmoText, Label3, bbnLoadCode, bbnPaste, bbnDecode, bbnBrowseKey, bbnCopy,
                         bbnSaveText, spbExit, spbC, switchButton, Bevel1, edtKeyFile, lblHyperLink},
                        Label1,
                        Label2,
                        prbDecoding,
                        imgLogo,
                        bbnCancelQuickDecoding});
}

void TfrmDecoder::FinishStartup() {
    const bool settingsRead = restorePosition();
    if (QuickMode) {
        // Without settings the message stays up and closing it ends the program; nothing is decoded.
        if (settingsRead) {
            QuickDecode(CommandFile);
        } else {
            show();
        }
    }
    if (OpenFileMode && LoadCodeFile(CommandFile)) ShowInitialCode();
}

void TfrmDecoder::QuickDecode(const QString& file) {
    show();
    const QString keyFileName = ChooseKeyFile(dlgLoadKey, QString());
    if (!LoadCodeFile(file)) return endWithMessageOrClose();
    auto key = loadKeyForRun(keyFileName, KeyUse::Decoding);
    if (!key) return endWithMessageOrClose();
    key_ = std::move(*key);
    activateWindow();
    setFocus();
    Label2->setText(Label2->text() + NameWithoutFolder(keyFileName));
    Label2->adjustSize();
    DecodeInitialCode();
    if (Cancelled) return CloseMainWindow();
    // A run that failed leaves its message on screen and writes nothing.
    if (runFailed_) return endWithMessageOrClose();
    saveQuickResult(WithExtension(file, QStringLiteral(".txt")), dlgSaveText,
                    [this](const QString& target) { return SaveFinalText(target); });
}

void TfrmDecoder::bbnCancelQuickDecodingClick() {
    Running = false;
    CloseMainWindow();
}

// --- Main window ---

void TfrmDecoder::mmoCodeChange() { bbnDecode->setEnabled(true); }

void TfrmDecoder::mmoTextChange() {
    // The final text decides, not what the memo shows.
    bbnCopy->setEnabled(!FinalText.empty());
    bbnSaveText->setEnabled(!FinalText.empty());
}

void TfrmDecoder::edtKeyFileChange() { bbnDecode->setEnabled(true); }

void TfrmDecoder::bbnBrowseKeyClick() { edtKeyFile->setText(ChooseKeyFile(dlgLoadKey, edtKeyFile->text())); }

bool TfrmDecoder::LoadCodeFile(const QString& fileName) {
    InitialCode.clear();
    Result<std::string> code = ReadUpToEndMark(LocalPath(fileName));
    if (!code) {
        ShowError(code.failure());
        return false;
    }
    InitialCode = std::move(code.value());
    if (const Failure failure = CheckCode(InitialCode, CodeSource::File)) {
        ShowError(*failure);
        InitialCode.clear();
        return false;
    }
    return true;
}

void TfrmDecoder::ShowInitialCode() {
    const bool tooLong = InitialCode.size() > kLongestShownText;
    mmoCode->setCentred(tooLong);
    mmoCode->setBytes(tooLong ? kInitialCodeTooLong : InitialCode);
}

void TfrmDecoder::bbnLoadCodeClick() {
    bbnDecode->setEnabled(true);
    if (const auto chosen = dlgLoadCode.execute(this)) {
        bbnLoadCode->setEnabled(false);
        if (LoadCodeFile(*chosen)) {
            ShowInitialCode();
            FinalText.clear();
            mmoText->setCentred(false);
            mmoText->setBytes({});
        }
    }
    dlgLoadCode.reset();
    bbnLoadCode->setEnabled(true);
}

void TfrmDecoder::bbnPasteClick() {
    bbnPaste->setEnabled(false);
    bbnDecode->setEnabled(true);
    const auto text = TheDesktop().clipboardText();
    if (!text) {
        ShowError(messages::kCannotPasteText);
        bbnPaste->setEnabled(true);
        return;
    }
    InitialCode = FromDisplay(*text, TextEncoding::Utf8);
    if (const Failure failure = CheckCode(InitialCode, CodeSource::Clipboard)) {
        ShowError(*failure);
        InitialCode.clear();
    } else {
        ShowInitialCode();
    }
    bbnPaste->setEnabled(true);
}

void TfrmDecoder::bbnCopyClick() {
    if (!TheDesktop().setClipboardText(ToDisplay(WithLineFeeds(FinalText)).text)) {
        ShowError(messages::kCannotCopyText);
    }
}

void TfrmDecoder::bbnSaveTextClick() {
    if (const auto chosen = dlgSaveText.execute(this)) SaveFinalText(*chosen);
    dlgSaveText.reset();
}

bool TfrmDecoder::SaveFinalText(const QString& fileName) {
    if (WriteFileAtomically(LocalPath(fileName), WithLineFeeds(FinalText))) return true;
    ShowError(messages::kCannotSaveFile);
    return false;
}

// --- The decoding run ---

void TfrmDecoder::bbnDecodeClick() {
    FinalText.clear();
    if (takeStopRequest()) return;
    if (edtKeyFile->text().isEmpty()) {
        ShowError(messages::kKeyFileNotFound);
        return;
    }
    auto key = loadKeyForRun(edtKeyFile->text(), KeyUse::Decoding);
    if (!key) return;
    key_ = std::move(*key);
    bbnDecode->setText(QStringLiteral("STOP"));
    DecodeInitialCode();
}

void TfrmDecoder::DecodeInitialCode() {
    const QScopedValueRollback<bool> underway(runUnderway_, true);
    Running = true;
    runFailed_ = false;
    CopyWasEnabled = false;
    SaveWasEnabled = false;
    if (!QuickMode) DisableForRun();
    // With no code loaded there is nothing to decode: the run ends at once, its final text empty.
    if (!InitialCode.empty()) {
        const std::size_t groups =
            InitialCode.size() < kCodeHeaderLength ? 0 : (InitialCode.size() - kCodeHeaderLength) / key_.codeWidth;
        RunProgress progress(*prbDecoding, groups);
        std::string text;
        const DecodeEnd end =
            DecodeCode(key_, InitialCode, LineBreak::CrLf, text, KeepResponsive(progress, Running));
        if (end == DecodeEnd::Finished) {
            FinalText = std::move(text);
            showFinalText();
        } else if (end == DecodeEnd::Stopped) {
            Cancelled = true;
        } else {
            runFailed_ = true;
            FinalText.clear();
            prbDecoding->setValue(0);
            ShowError(*DecodeFailure(end));
        }
    }
    if (!QuickMode) RestoreAfterRun();
    bbnDecode->setText(QStringLiteral("Decode"));
    prbDecoding->setValue(0);
    Running = false;
}

void TfrmDecoder::showFinalText() {
    const bool tooLong = FinalText.size() > kLongestShownText;
    mmoText->setCentred(tooLong);
    mmoText->setBytes(tooLong ? kFinalTextTooLong : FinalText);
}

void TfrmDecoder::DisableForRun() {
    if (bbnCopy->isEnabled()) CopyWasEnabled = true;
    if (bbnSaveText->isEnabled()) SaveWasEnabled = true;
    for (QWidget* control : std::initializer_list<QWidget*>{bbnBrowseKey, bbnCopy, bbnLoadCode, bbnPaste, bbnSaveText,
                                                            spbC, switchButton, spbExit, lblHyperLink}) {
        control->setEnabled(false);
    }
}

void TfrmDecoder::RestoreAfterRun() {
    bbnBrowseKey->setEnabled(true);
    if (CopyWasEnabled) bbnCopy->setEnabled(true);
    bbnLoadCode->setEnabled(true);
    bbnPaste->setEnabled(true);
    if (SaveWasEnabled) bbnSaveText->setEnabled(true);
    spbC->setEnabled(true);
    switchButton->setEnabled(true);
    spbExit->setEnabled(true);
    lblHyperLink->setEnabled(true);
}

}  // namespace veskarin
