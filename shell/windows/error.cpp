#include "error.h"

#include "shell/widgets/fixed_dialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace veskarin {
namespace {

constexpr QSize kDesignedClient(489, 65);
constexpr QSize kDesignedText(393, 41);

}  // namespace

TfrmError::TfrmError(std::function<void()> countTowardStartup, QWidget* parent)
    : QDialog(parent),
      pnlBevel(new QFrame(this)),
      pnlErrorText(new QLabel(this)),
      BitBtn1(new QPushButton(tr("Close"), this)) {
    SetUpFixedDialog(*this, QStringLiteral("frmError"), tr("Error"), kDesignedClient);

    pnlBevel->setObjectName(QStringLiteral("pnlBevel"));
    pnlBevel->setGeometry(8, 8, 401, 49);
    PaintBackground(*pnlBevel, QColor(128, 0, 0));

    pnlErrorText->setObjectName(QStringLiteral("pnlErrorText"));
    pnlErrorText->setGeometry(QRect(QPoint(12, 12), kDesignedText));
    pnlErrorText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlErrorText->setAlignment(Qt::AlignCenter);
    pnlErrorText->setWordWrap(false);
    pnlErrorText->setTextFormat(Qt::PlainText);
    PaintBackground(*pnlErrorText, palette().color(QPalette::Window));

    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(424, 8, 57, 49);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

    countTowardStartup();
}

void TfrmError::showSentence(const QString& sentence) {
    show();
    raise();
    activateWindow();
    pnlErrorText->setText(sentence);
}

QString TfrmError::sentence() const { return pnlErrorText->text(); }

// The main window is disabled when the settings fail, and Qt disables a window's child windows
// with it; the message window must still take input then, since closing it ends the program.
void TfrmError::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) setEnabled(true);
}

void TfrmError::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) CentreOnScreen(*this);
}

void TfrmError::closeEvent(QCloseEvent* event) {
    const bool wasOpen = isVisible();
    event->accept();  // QWidget::close hides the window once the event is accepted
    if (wasOpen) emit closed();
}

void TfrmError::reject() { close(); }

}  // namespace veskarin
