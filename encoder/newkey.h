#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "shell/desktop/file_dialog.h"
#include "shell/run/main_window.h"

namespace veskarin {

// The key creation window: asks for a file name, draws a new key and writes it, then hands the name
// on through keyCreated (the encoder puts it in its key file edit).
class TfrmNewKey : public QDialog {
    Q_OBJECT

public:
    // Counts itself toward the start-up of `owner`, whose message window shows its failures.
    explicit TfrmNewKey(MainWindow& owner);

signals:
    void keyCreated(const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ChooseNewKeyFileName();
    void edtFileNameChange();
    void bbnCreateClick();

    MainWindow& owner_;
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
