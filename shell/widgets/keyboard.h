#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QLabel;
class QWidget;

// What the keyboard does where a mouse would click.
namespace veskarin {

// Return and Enter press the window's button that has the focus, as Space does. Without this only a
// dialog's default buttons take Return.
void LetReturnPressButtons(QWidget& window);

// A label that acts on a click (a link) is reached with Tab, shows that it has the focus in the
// selection's colours, and acts on Return, Enter or Space while it is enabled.
class KeyboardLink : public QObject {
    Q_OBJECT

public:
    KeyboardLink(QLabel& label, std::function<void()> activate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFocus(bool focused);

    QLabel& label_;
    std::function<void()> activate_;
};

}  // namespace veskarin
