#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QLabel;
class QMenu;
class QWidget;

namespace veskarin {

// The maker's addresses, set as build options. The web address is a scheme and a host name, with no
// path and no trailing slash.
inline constexpr char kWebAddress[] = VESKARIN_WEB_ADDRESS;
inline constexpr char kContactAddress[] = VESKARIN_CONTACT_ADDRESS;

// Tells a label's clicks among its mouse events: the left button pressed and released over the
// label. A double-click is one click, as for a button: the system sends its second press as a
// double-click event, and the release after that does not count again.
class LabelClicks {
public:
    // Takes every event of the label; true for the release that completes a click.
    bool isClick(const QWidget& label, const QEvent& event);

private:
    bool leftPressed_ = false;
};

// Gives the label a pop-up menu of that name with one item, "copy" (`copy1`), which puts `text` on
// the clipboard; whether the clipboard took it is not looked at.
QMenu* AddCopyMenu(QLabel& label, const char* menuName, const QString& text);

// The web link of a main window: the label `lblHyperLink` with its pop-up menu `ppmHyperlink`.
// A click opens the maker's web site; the menu's "copy" puts the address with a trailing slash on the
// clipboard. The underline disappears while a mouse button is held on the link. Tab reaches the link
// and Return or Space opens it too. A disabled link does nothing.
class HyperLink : public QObject {
    Q_OBJECT

public:
    HyperLink(QLabel* label, QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUnderlined(bool underlined);
    void lblHyperLinkClick();

    QLabel* lblHyperLink;
    QMenu* ppmHyperlink;
    LabelClicks clicks_;
};

}  // namespace veskarin
