#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

#include <string>

#include "core/code_check.h"
#include "core/key_table.h"
#include "shell/text/byte_memo.h"
#include "shell/desktop/file_dialog.h"
#include "shell/run/main_window.h"

namespace veskarin {

// The decoder's main window, and the decoder's own program-wide values with it.
class TfrmDecoder : public MainWindow {
    Q_OBJECT

public:
    explicit TfrmDecoder(const QStringList& arguments);
    ~TfrmDecoder() override;

    // The decoder's own program-wide values.
    struct DecoderValues {
        std::string InitialCode;
        // Every line break in it is CR LF; it leaves the program with LF.
        std::string FinalText;
    };
    const DecoderValues& values() const { return values_; }

private:
    void createControls();
    RunDesign designedRun();

    bool LoadCodeFile(const QString& fileName);
    // Takes the white space out of the initial code just read or pasted and checks the rest; a code
    // that fails is reported and emptied.
    bool takeInitialCode(CodeSource source);
    void ShowInitialCode();
    void DecodeInitialCode();
    RunEnd decodeIntoFinalText();
    void showFinalText();

    void mmoCodeChange();
    void mmoTextChange();
    void edtKeyFileChange();
    void bbnLoadCodeClick();
    // "Load..." once a file is chosen, or dropped on the window.
    void loadInitialCode(const QString& fileName);
    void bbnPasteClick();
    void bbnCopyClick();
    void bbnDecodeClick();

    DecoderValues values_;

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
