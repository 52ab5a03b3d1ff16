#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

#include <string>

#include "core/column_stream.h"
#include "core/key_table.h"
#include "shell/text/byte_memo.h"
#include "shell/desktop/file_dialog.h"
#include "shell/run/main_window.h"

namespace veskarin {

class TfrmNewKey;

// The encoder's main window, and the encoder's own program-wide values with it.
class TfrmCoder : public MainWindow {
    Q_OBJECT

public:
    explicit TfrmCoder(const QStringList& arguments);
    ~TfrmCoder() override;

    // The key creation window; a key it creates is named in the key file edit.
    void setNewKeyWindow(TfrmNewKey* window);

    // The encoder's own program-wide values.
    struct EncoderValues {
        std::string InitialText;
        std::string FinalCode;
        bool TooLongShown = false;
    };
    const EncoderValues& values() const { return values_; }

private:
    void createControls();
    RunDesign designedRun();

    bool LoadTextFile(const QString& fileName);
    void ShowInitialText();
    void EncodeInitialText();
    RunEnd encodeIntoFinalCode();
    void showFinalCode();

    void mmoInitialChange();
    void edtKeyFileChange();
    void bbnNewKeyClick();
    void bbnLoadClick();
    // "Load..." once a file is chosen, or dropped on the window.
    void loadInitialText(const QString& fileName);
    void bbnPasteClick();
    void bbnClearClick();
    void bbnCopyClick();
    void bbnEncodeClick();

    EncoderValues values_;
    TfrmNewKey* frmNewKey = nullptr;
    ColumnStream columns_;  // keyed once, when the window is made

    FileDialog dlgLoadInitial;
    FileDialog dlgOpenKey;
    FileDialog dlgSaveCode;

    QLabel* Label2 = nullptr;
    ByteMemo* mmoInitial = nullptr;
    QPushButton* bbnLoad = nullptr;
    QPushButton* bbnPaste = nullptr;
    QPushButton* bbnClear = nullptr;
    QPushButton* bbnEncode = nullptr;
    QProgressBar* prbInitialCapacity = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edtKeyFile = nullptr;
    QPushButton* bbnBrowseKeyFile = nullptr;
    QPushButton* bbnNewKey = nullptr;
    QLabel* imgLogo = nullptr;
    QProgressBar* prbCoding = nullptr;
    QPushButton* bbnCancelQuickEncoding = nullptr;
    QLabel* Label1 = nullptr;
    ByteMemo* mmoCode = nullptr;
    QPushButton* bbnCopy = nullptr;
    QPushButton* bbnSaveCode = nullptr;
    QFrame* Bevel1 = nullptr;
};

}  // namespace veskarin
