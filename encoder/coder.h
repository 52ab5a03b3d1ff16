#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/column_stream.h"
#include "core/key_table.h"
#include "shell/byte_memo.h"
#include "shell/file_dialog.h"
#include "shell/hyperlink.h"
#include "shell/placement.h"

namespace veskarin {

class TfrmNewKey;
class TfrmError;
class TfrmC;

// The encoder's main window, and the program-wide values of the encoder with it.
class TfrmCoder : public QWidget {
    Q_OBJECT

public:
    // Start-up completes when this many windows have been created.
    static constexpr int kWindowCount = 4;

    explicit TfrmCoder(const QStringList& arguments);
    ~TfrmCoder() override;

    // The windows made after this one; each counts itself toward start-up when it is created.
    void setNewKeyWindow(TfrmNewKey* window) { frmNewKey = window; }
    void setErrorWindow(TfrmError* window);
    void setAboutWindow(TfrmC* window) { frmC = window; }
    void countTowardStartup();

    void ShowError(std::string_view sentence);
    // Closes the main window on the program's behalf, which ends the program.
    void CloseMainWindow();
    bool ended() const { return ended_; }

    QLineEdit* keyFileEdit() const { return edtKeyFile; }

    // Program-wide values.
    std::string InitialText;
    std::string FinalCode;
    bool TooLongShown = false;
    bool Running = false;
    bool Cancelled = false;
    bool QuickMode = false;
    bool OpenFileMode = false;
    bool CloseOnMessageClose = false;
    std::uint8_t FormsCreated = 0;
    QString StartDir;
    QString CommandFile;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void ApplyCompactLayout();
    void FinishStartup();
    void QuickEncode(const QString& file);

    QString ChooseKeyFile(const QString& previous);
    bool LoadTextFile(const QString& fileName);
    void ShowInitialText();
    void EncodeInitialText();
    void DisableForRun();
    void RestoreAfterRun();
    bool SaveFinalCode(const QString& fileName);
    void showFinalCode();

    void mmoInitialChange();
    void edtKeyFileChange();
    void bbnBrowseKeyFileClick();
    void bbnNewKeyClick();
    void bbnLoadClick();
    void bbnPasteClick();
    void bbnClearClick();
    void bbnCopyClick();
    void bbnSaveCodeClick();
    void bbnEncodeClick();
    void spbCClick();
    void spbExitClick();
    void spbDecoderClick();
    void bbnCancelQuickEncodingClick();
    void FormClose();

    TfrmNewKey* frmNewKey = nullptr;
    TfrmError* frmError = nullptr;
    TfrmC* frmC = nullptr;

    WindowPlacement placement_;
    ColumnStream columns_;  // keyed once, when the window is made
    Key key_;
    bool CopyWasEnabled = false;
    bool SaveWasEnabled = false;
    bool ended_ = false;
    bool closingByProgram_ = false;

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
    QLabel* lblHyperLink = nullptr;
    QToolButton* spbDecoder = nullptr;
    QToolButton* spbC = nullptr;
    QToolButton* spbExit = nullptr;
    std::unique_ptr<HyperLink> hyperLink_;
};

}  // namespace veskarin
