/*
 * Turns a label into a web link with a context menu. The constructor sets the text and wires the
 * menu, the keyboard and an event filter on the label. The filter passes the label's mouse events
 * to clicks_, which decides whether a release completes a click, and switches the underline
 * alongside. Mouse and keyboard both end in lblHyperLinkClick, which hands the address to
 * LaunchFile.
 */
#include "hyperlink.h"

#include "desktop.h"
#include "keyboard.h"
#include "launcher.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

namespace veskarin {
namespace {

// The host name part of kWebAddress, as the web link shows it.
QString WebHostName() { return QUrl(QString::fromUtf8(kWebAddress)).host(); }

}  // namespace

// Press, release, double-click, release gives true once: the first release uses up leftPressed_,
// the double-click leaves it false, and the last release finds nothing pressed.
bool LabelClicks::isClick(const QWidget& label, const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
            leftPressed_ = leftPressed_ || static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
            return false;
        case QEvent::MouseButtonDblClick: leftPressed_ = false; return false;
        case QEvent::MouseButtonRelease: {
            const auto& mouse = static_cast<const QMouseEvent&>(event);
            if (mouse.button() != Qt::LeftButton) return false;
            const bool pressedHere = leftPressed_;
            leftPressed_ = false;
            return pressedHere && label.rect().contains(mouse.position().toPoint());
        }
        default: return false;
    }
}

// The action takes the menu as its parent, and members are initialised in the order of their
// declaration, so ppmHyperlink must stay declared before copy1.
HyperLink::HyperLink(QLabel* label, QWidget* owner)
    : QObject(owner),
      lblHyperLink(label),
      ppmHyperlink(new QMenu(owner)),
      copy1(new QAction(tr("copy"), ppmHyperlink)) {
    lblHyperLink->setText(tr("Get more soft at ") + WebHostName());
    lblHyperLink->adjustSize();
    setUnderlined(true);

    ppmHyperlink->setObjectName(QStringLiteral("ppmHyperlink"));
    copy1->setObjectName(QStringLiteral("copy1"));
    ppmHyperlink->addAction(copy1);
    connect(copy1, &QAction::triggered, this, &HyperLink::copy1Click);
    lblHyperLink->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in the label's coordinates, while popup wants it on the
    // screen.
    connect(lblHyperLink, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ppmHyperlink->popup(lblHyperLink->mapToGlobal(at)); });
    // The menu takes the button's release when it opens on the press.
    connect(ppmHyperlink, &QMenu::aboutToHide, this, [this] { setUnderlined(true); });

    lblHyperLink->installEventFilter(this);
    new KeyboardLink(*lblHyperLink, [this] { lblHyperLinkClick(); });
    lblHyperLink->setAccessibleDescription(tr("Opens the web site"));
}

bool HyperLink::eventFilter(QObject* watched, QEvent* event) {
    // A disabled link (during a run, or in a window disabled for want of settings) does nothing: its
    // mouse events still pass this filter although the label itself ignores them.
    if (watched == lblHyperLink && lblHyperLink->isEnabled()) {
        // Asked before the switch and for every event, so that the remembered press is up to date
        // whichever case follows.
        const bool click = clicks_.isClick(*lblHyperLink, *event);
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: setUnderlined(false); break;
            case QEvent::MouseButtonRelease:
                if (click) lblHyperLinkClick();
                // Done after any release, click or not, so that a press dragged off the link does
                // not leave it without its underline.
                setUnderlined(true);
                break;
            default: break;
        }
    }
    // The event is only watched here, so the label still gets it unless the base class filters it
    // out.
    return QObject::eventFilter(watched, event);
}

void HyperLink::setUnderlined(bool underlined) {
    QFont font = lblHyperLink->font();
    font.setUnderline(underlined);
    lblHyperLink->setFont(font);
}

void HyperLink::lblHyperLinkClick() { LaunchFile(QString::fromUtf8(kWebAddress)); }

void HyperLink::copy1Click() { TheDesktop().setClipboardText(QString::fromUtf8(kWebAddress) + QLatin1Char('/')); }

}  // namespace veskarin
