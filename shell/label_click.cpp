/*
 * Finds clicks by remembering, from one call to the next, whether the left button went down on the
 * label; the events must therefore come in their order.
 */
#include "label_click.h"

#include <QMouseEvent>
#include <QWidget>

namespace veskarin {

bool LabelClicks::isClick(const QWidget& label, const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
            // A press of another button while the left one is held keeps the remembered left
            // press.
            leftPressed_ = leftPressed_ || static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
            return false;
        case QEvent::MouseButtonDblClick:
            leftPressed_ = false;
            return false;
        case QEvent::MouseButtonRelease: {
            const auto& mouse = static_cast<const QMouseEvent&>(event);
            if (mouse.button() != Qt::LeftButton) return false;
            const bool pressedHere = leftPressed_;
            leftPressed_ = false;
            // Qt sends the release to the pressed widget even when the pointer has left it, so the
            // position has to be tested.
            return pressedHere && label.rect().contains(mouse.position().toPoint());
        }
        default:
            return false;
    }
}

}  // namespace veskarin
