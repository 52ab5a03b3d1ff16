#pragma once

#include <QObject>

#include "label_click.h"

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace veskarin {

// The web link of a main window: the label `lblHyperLink` with its pop-up menu `ppmHyperlink`.
// A click opens the maker's web site; the menu's "copy" puts the address with a trailing slash on the
// clipboard. The underline disappears while a mouse button is held on the link.
class HyperLink : public QObject {
    Q_OBJECT

public:
    HyperLink(QLabel* label, QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUnderlined(bool underlined);
    void lblHyperLinkClick();
    void copy1Click();

    QLabel* lblHyperLink;
    QMenu* ppmHyperlink;
    QAction* copy1;
    LabelClicks clicks_;
};

}  // namespace veskarin
