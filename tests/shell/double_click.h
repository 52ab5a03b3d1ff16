#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace veskarin::testing {

// A double-click of the left button in the middle of the widget, as the system sends it: press,
// release, a double-click event for the second press, release.
inline void DoubleClick(QWidget& widget) {
    const QPointF centre = QRectF(widget.rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, centre, widget.mapToGlobal(centre), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
}

}  // namespace veskarin::testing
