/*
 * Two event filters turn key presses into clicks. One filter object, owned by the window, serves
 * the buttons found in it and clicks the focused one on Return. The other belongs to a label: it
 * lets Tab reach the label, recolours it as focus comes and goes, and runs the given callback on
 * Return, Enter or Space.
 */
#include "keyboard.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

namespace veskarin {
namespace {

bool IsReturn(const QKeyEvent& key) {
    // Enter on the number pad carries the keypad modifier, so it is masked out first; Shift+Return
    // still fails the test.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// A held key presses once.
bool IsFreshPress(const QEvent& event) {
    return event.type() == QEvent::KeyPress && !static_cast<const QKeyEvent&>(event).isAutoRepeat();
}

class ReturnPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // IsFreshPress tests the event type first, which makes the cast to QKeyEvent valid.
        if (button == nullptr || !IsFreshPress(*event) || !IsReturn(static_cast<QKeyEvent&>(*event))) {
            return QObject::eventFilter(watched, event);
        }
        if (button->isEnabled()) button->click();
        return true;
    }
};

}  // namespace

void LetReturnPressButtons(QWidget& window) {
    auto* filter = new ReturnPressesButton(&window);
    // The search goes through nested children too, but a button created after this call gets no
    // filter.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) button->installEventFilter(filter);
}

KeyboardLink::KeyboardLink(QLabel& label, std::function<void()> activate)
    : QObject(&label), label_(label), activate_(std::move(activate)) {
    label_.setFocusPolicy(Qt::TabFocus);
    label_.installEventFilter(this);
}

bool KeyboardLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &label_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn: showFocus(true); break;
        case QEvent::FocusOut: showFocus(false); break;
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            const bool space = key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier;
            if (!IsReturn(key) && !space) break;
            // A held key or a disabled link does nothing, yet the key is still consumed, so it
            // does not travel on to the parent window and its default button.
            if (IsFreshPress(*event) && label_.isEnabled()) activate_();
            return true;
        }
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardLink::showFocus(bool focused) {
    // Qt paints the background role of a label only while auto-fill is on.
    label_.setAutoFillBackground(focused);
    label_.setBackgroundRole(focused ? QPalette::Highlight : QPalette::Window);
    label_.setForegroundRole(focused ? QPalette::HighlightedText : QPalette::WindowText);
}

}  // namespace veskarin
