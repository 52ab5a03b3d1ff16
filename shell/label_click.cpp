#include "label_click.h"

#include <QMouseEvent>
#include <QWidget>

namespace veskarin {

bool IsLeftClick(const QWidget& label, const QEvent& event) {
    if (event.type() != QEvent::MouseButtonRelease) return false;
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    return mouse.button() == Qt::LeftButton && label.rect().contains(mouse.position().toPoint());
}

}  // namespace veskarin
