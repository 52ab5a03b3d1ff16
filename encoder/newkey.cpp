/*
 * Lets the user pick a file name, then generates a key and writes it there. Each showing starts
 * with an empty name and opens the file chooser at once; the name edit's text alone decides
 * whether Create is enabled. Only a successful write is remembered, announced through keyCreated
 * and followed by closing.
 */
#include "newkey.h"

#include <QDir>
#include <QShowEvent>

#include "core/key_generation.h"
#include "core/messages.h"
#include "shell/widgets/controls.h"
#include "shell/files/remembered_key.h"
#include "shell/run/run_support.h"

namespace veskarin {

// The owner is kept as a reference, not passed as the Qt parent, so it does not delete this window
// and must outlive it.
TfrmNewKey::TfrmNewKey(MainWindow& owner)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      owner_(owner),
      dlgKeyFileName("dlgKeyFileName", "Set file name for a new key", "Key file (*.key)|*.key|All files (*.*)|*.*",
                     "key", true) {
    setObjectName(QStringLiteral("frmNewKey"));
    setWindowTitle(QStringLiteral("Create a new key"));
    FixClientSize(*this, 345, 155);

    Label1 = PlaceLabel(this, "Label1", 8, 16, QStringLiteral("File name for a new key:"));
    edtFileName = Place<QLineEdit>(this, "edtFileName", QRect(8, 32, 257, 21));
    edtFileName->setReadOnly(true);
    NameAfter(edtFileName, Label1);
    bbnBrowse = PlaceButton(this, "bbnBrowse", QStringLiteral("Browse..."), QRect(272, 32, 65, 21));
    bbnCreate = PlaceButton(this, "bbnCreate", QStringLiteral("Create"), QRect(8, 72, 75, 33));
    bbnCreate->setDefault(true);
    // Matches the empty name edit: textChanged has not fired yet, so nothing else would disable
    // the button.
    bbnCreate->setEnabled(false);
    bbnCancel = PlaceButton(this, "bbnCancel", QStringLiteral("Cancel"), QRect(8, 108, 75, 21));
    Label2 = Place<QLabel>(this, "Label2", QRect(96, 72, 241, 57));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setText(
        QString::fromUtf8(messages::kNewKeyWarning.data(), static_cast<qsizetype>(messages::kNewKeyWarning.size())));
    prbCreation = PlaceProgressBar(this, "prbCreation", QRect(8, 136, 329, 9));
    prbCreation->setRange(0, kRowCount);
    prbCreation->setAccessibleName(QStringLiteral("Key creation progress"));

    // Return presses the button that has the focus, and Create when none has it.
    for (QPushButton* button : {bbnBrowse, bbnCreate, bbnCancel}) button->setAutoDefault(true);

    connect(edtFileName, &QLineEdit::textChanged, this, &TfrmNewKey::edtFileNameChange);
    connect(bbnBrowse, &QPushButton::clicked, this, &TfrmNewKey::ChooseNewKeyFileName);
    connect(bbnCreate, &QPushButton::clicked, this, &TfrmNewKey::bbnCreateClick);
    connect(bbnCancel, &QPushButton::clicked, this, &QDialog::close);

    // Comes last, once the controls and connections exist, because the main window may act when
    // its start-up count is complete.
    owner_.countTowardStartup();
}

// Spontaneous show events come from the window system, such as on restoring a minimised window;
// they must not clear the name or ask again.
void TfrmNewKey::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmNewKey::FormShow() {
    edtFileName->clear();
    ChooseNewKeyFileName();
    if (!edtFileName->text().isEmpty()) bbnCreate->setFocus();
}

// Cancelling the chooser leaves the edit as it was: empty on a fresh showing, or the earlier name
// after Browse.
void TfrmNewKey::ChooseNewKeyFileName() {
    dlgKeyFileName.reset();
    if (const auto chosen = dlgKeyFileName.execute(this)) edtFileName->setText(*chosen);
}

void TfrmNewKey::edtFileNameChange() { bbnCreate->setEnabled(!edtFileName->text().isEmpty()); }

void TfrmNewKey::bbnCreateClick() {
    const QString fileName = edtFileName->text();
    if (fileName.isEmpty()) return;
    prbCreation->setMaximum(kRowCount);
    const KeyCodes codes = GenerateKey([this](int row) {
        prbCreation->setValue(row);
        // Generation runs inside this click handler, so the bar is painted at once rather than
        // waiting for the event loop.
        prbCreation->repaint();
    });
    // The key is written in one piece; the bar then falls back to 0 as the rows are stored.
    if (const Failure failure = veskarin::WriteKeyFile(LocalPath(fileName), codes)) {
        prbCreation->setValue(0);
        // The window stays open with the name kept, so the user can press Create again or browse
        // elsewhere.
        owner_.ShowError(*failure);
        return;
    }
    prbCreation->setValue(0);
    RememberKeyFile(fileName);
    emit keyCreated(fileName);
    close();
}

}  // namespace veskarin
