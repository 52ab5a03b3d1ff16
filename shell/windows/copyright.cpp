/*
 * Builds a fixed-size window with absolute positions, a logo panel, three white text lines and a
 * close button. The constructor styles the widgets first, fills in the captions near the end and
 * calls the start-up callback last. Mouse clicks on the mail line come through this window's event
 * filter and keys through a KeyboardLink; both end in the same handler, which launches a mailto
 * address.
 */
#include "copyright.h"

#include "shell/desktop/desktop.h"
#include "shell/widgets/fixed_dialog.h"
#include "shell/widgets/hyperlink.h"
#include "shell/widgets/keyboard.h"
#include "shell/desktop/launcher.h"
#include "shell/widgets/logo.h"
#include "shell/text/stored_texts.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>

namespace veskarin {
namespace {

QLabel* WhiteLabel(QWidget* parent, const QString& objectName, QPoint position) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->move(position);
    // Changes a copy of the label's own palette, so the parent and its other children keep their
    // text colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

void SetCaption(QLabel& label, const std::string& text) {
    label.setText(QString::fromStdString(text));
    // No layout manages these labels, so each must be resized to its new text or it would be cut
    // off.
    label.adjustSize();
}

}  // namespace

// Members initialise in the order the class declares them, so Panel1 exists before Image1 takes it
// as parent.
TfrmC::TfrmC(std::function<void()> countTowardStartup, QWidget* parent)
    : QDialog(parent),
      Panel1(new QFrame(this)),
      Image1(new QLabel(Panel1)),
      l(WhiteLabel(this, QStringLiteral("l"), QPoint(112, 16))),
      Bevel1(new QFrame(this)),
      c(WhiteLabel(this, QStringLiteral("c"), QPoint(112, 48))),
      e(WhiteLabel(this, QStringLiteral("e"), QPoint(112, 72))),
      bbnClose(new QPushButton(tr("Close"), this)) {
    SetUpFixedDialog(*this, QStringLiteral("frmC"), tr("Copyright"), QSize(476, 107));
    PaintBackground(*this, QColor(0, 0, 128));

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(16, 16, 73, 73);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PaintBackground(*Panel1, QColor(0, 0, 255));

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 73, 73);
    Image1->setAlignment(Qt::AlignCenter);
    ShowLogo(*Image1, 73);

    QFont bold = l->font();
    bold.setBold(true);
    // Set before the caption, because SetCaption sizes the label by its current font.
    l->setFont(bold);

    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(112, 32, 273, 9);
    Bevel1->setStyleSheet(QStringLiteral("#Bevel1 { border: none; border-top: 2px groove #c0c0c0; }"));

    pmnEmail = AddCopyMenu(*e, "pmnEmail", QString::fromUtf8(kContactAddress));
    e->installEventFilter(this);
    // The link makes itself a child of the label, which deletes it; no pointer needs keeping.
    new KeyboardLink(*e, [this] { eClick(); });

    bbnClose->setObjectName(QStringLiteral("bbnClose"));
    bbnClose->setGeometry(408, 8, 57, 49);
    bbnClose->setDefault(true);
    connect(bbnClose, &QPushButton::clicked, this, &QWidget::close);
    // Tab goes in reading order: the button at the top, then the mail link below it.
    setTabOrder(bbnClose, e);

    // The creation handler, in the designed order.
    e->setCursor(Qt::PointingHandCursor);
    SetCaption(*l, Unscramble(kStoredProductLine));
    SetCaption(*c, Unscramble(kStoredCreditLine));
    SetCaption(*e, Unscramble(kStoredContactLine));
    countTowardStartup();
}

void TfrmC::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window; that
    // one keeps the place the user chose.
    if (!event->spontaneous()) CentreOnScreen(*this);
}

bool TfrmC::eventFilter(QObject* watched, QEvent* event) {
    // The click is only observed: the event still goes on to the label.
    if (watched == e && eClicks_.isClick(*e, *event)) eClick();
    return QDialog::eventFilter(watched, event);
}

void TfrmC::eClick() { LaunchFile(QStringLiteral("mailto:") + QString::fromUtf8(kContactAddress)); }

}  // namespace veskarin
