#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "shell/file_dialog.h"

namespace veskarin {

class TfrmCoder;

// The key creation window: asks for a file name, draws a new key and writes it, then hands the name
// to the encoder's key file edit.
class TfrmNewKey : public QDialog {
    Q_OBJECT

public:
    explicit TfrmNewKey(TfrmCoder& frmCoder);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ChooseNewKeyFileName();
    void edtFileNameChange();
    void bbnCreateClick();

    TfrmCoder& frmCoder_;
    FileDialog dlgKeyFileName;
    QLabel* Label1 = nullptr;
    QLineEdit* edtFileName = nullptr;
    QPushButton* bbnBrowse = nullptr;
    QPushButton* bbnCreate = nullptr;
    QPushButton* bbnCancel = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* prbCreation = nullptr;
};

}  // namespace veskarin
