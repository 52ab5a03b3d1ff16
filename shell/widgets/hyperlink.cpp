/*
 * Turns a plain label into a web link with a copy menu. The label's mouse events reach HyperLink
 * through an event filter, LabelClicks decides which releases are clicks, and a click launches the
 * address, as does the keyboard link's callback. The underline disappears while a button is down
 * and returns on release or when the menu closes.
 */
#include "hyperlink.h"

#include "shell/desktop/desktop.h"
#include "shell/widgets/keyboard.h"
#include "shell/desktop/launcher.h"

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

// Reports a click only on a left release inside the label that follows a left press on it. It must
// see every mouse event in order, since leftPressed_ carries the press over to the release.
bool LabelClicks::isClick(const QWidget& label, const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
            // Pressing another button while the left one is held must not forget the left press.
            leftPressed_ = leftPressed_ || static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
            return false;
        // A double click arrives as press, release, double click, release. Clearing the flag makes
        // the last release no click, so the link opens once, not twice.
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

// The label owns the menu, and the menu is the context of both connections, so the lambda's
// reference to the label is not used after the label is gone.
QMenu* AddCopyMenu(QLabel& label, const char* menuName, const QString& text) {
    auto* menu = new QMenu(&label);
    menu->setObjectName(QString::fromLatin1(menuName));
    QAction* copy1 = menu->addAction(QObject::tr("copy"));
    copy1->setObjectName(QStringLiteral("copy1"));
    QObject::connect(copy1, &QAction::triggered, menu, [text] { TheDesktop().setClipboardText(text); });
    label.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&label, &QWidget::customContextMenuRequested, menu,
                     [menu, &label](const QPoint& at) { menu->popup(label.mapToGlobal(at)); });
    return menu;
}

HyperLink::HyperLink(QLabel* label, QWidget* owner)
    : QObject(owner),
      lblHyperLink(label),
      ppmHyperlink(AddCopyMenu(*label, "ppmHyperlink", QString::fromUtf8(kWebAddress) + QLatin1Char('/'))) {
    lblHyperLink->setText(tr("Get more soft at ") + WebHostName());
    lblHyperLink->adjustSize();
    setUnderlined(true);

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
        // Runs for all event types, not just releases, because the press has to be recorded too.
        const bool click = clicks_.isClick(*lblHyperLink, *event);
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: setUnderlined(false); break;
            case QEvent::MouseButtonRelease:
                if (click) lblHyperLinkClick();
                setUnderlined(true);
                break;
            default: break;
        }
    }
    // The event is passed on, not consumed, so the label still handles it and can ask for its
    // context menu.
    return QObject::eventFilter(watched, event);
}

void HyperLink::setUnderlined(bool underlined) {
    // Works on a copy of the current font, so family and size stay as they were.
    QFont font = lblHyperLink->font();
    font.setUnderline(underlined);
    lblHyperLink->setFont(font);
}

void HyperLink::lblHyperLinkClick() { LaunchFile(QString::fromUtf8(kWebAddress)); }

}  // namespace veskarin
