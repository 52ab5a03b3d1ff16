#pragma once

#include <QDialog>

#include <functional>

#include "shell/widgets/hyperlink.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace veskarin {

// The about window: product, credit and contact lines, with the mail link. Created once, hidden,
// and only hidden again when closed.
class TfrmC : public QDialog {
    Q_OBJECT

public:
    // `countTowardStartup` is the window's creation handler and runs last: start-up may finish inside
    // it, so the window is complete by then.
    explicit TfrmC(std::function<void()> countTowardStartup, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void eClick();

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* l;
    QFrame* Bevel1;
    QLabel* c;
    QLabel* e;
    QMenu* pmnEmail = nullptr;
    QPushButton* bbnClose;
    LabelClicks eClicks_;
};

}  // namespace veskarin
