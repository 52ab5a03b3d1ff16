#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

#include <string>

#include "core/key_table.h"
#include "shell/byte_memo.h"
#include "shell/file_dialog.h"
#include "shell/main_window.h"

namespace veskarin {

// The decoder's main window, and the decoder's own program-wide values with it.
class TfrmDecoder : public MainWindow {
    Q_OBJECT

public:
    explicit TfrmDecoder(const QStringList& arguments);
    ~TfrmDecoder() override;

    std::string InitialCode;
    // Every line break in it is CR LF; it leaves the program with LF.
    std::string FinalText;

private:
    void createControls();
    void ApplyCompactLayout() override;
    void FinishStartup() override;
    void QuickDecode(const QString& file);

    bool LoadCodeFile(const QString& fileName);
    void ShowInitialCode();
    bool SaveFinalText(const QString& fileName);
    void DecodeInitialCode();
    void DisableForRun();
    void RestoreAfterRun();
    void showFinalText();

    void mmoCodeChange();
    void mmoTextChange();
    void edtKeyFileChange();
    void bbnBrowseKeyClick();
    void bbnLoadCodeClick();
    void bbnPasteClick();
    void bbnCopyClick();
    void bbnSaveTextClick();
    void bbnDecodeClick();
    void bbnCancelQuickDecodingClick();

    Key key_;
    bool CopyWasEnabled = false;
    bool SaveWasEnabled = false;
    bool runFailed_ = false;  // the last run ended with a message (version or key wrong)

    FileDialog dlgLoadCode;
    FileDialog dlgLoadKey;
    FileDialog dlgSaveText;

    QLabel* Label1 = nullptr;
    ByteMemo* mmoCode = nullptr;
    QPushButton* bbnLoadCode = nullptr;
    QPushButton* bbnPaste = nullptr;
    QPushButton* bbnDecode = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edtKeyFile = nullptr;
    QPushButton* bbnBrowseKey = nullptr;
    QProgressBar* prbDecoding = nullptr;
    QLabel* imgLogo = nullptr;
    QPushButton* bbnCancelQuickDecoding = nullptr;
    QLabel* Label2 = nullptr;
    ByteMemo* mmoText = nullptr;
    QPushButton* bbnCopy = nullptr;
    QPushButton* bbnSaveText = nullptr;
    QFrame* Bevel1 = nullptr;
};

}  // namespace veskarin
