/*
 * Renders the built-in SVG drawing afresh at each requested pixel size, for a single picture, a
 * multi-size icon or a label.
 */
#include "logo.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace veskarin {

QPixmap VeskarinLogo(int size) {
    QPixmap logo(size, size);
    // A new pixmap's pixels are uninitialised; clearing them keeps whatever the drawing leaves
    // uncovered transparent.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer drawing(QStringLiteral(":/veskarin/veskarin.svg"));
    drawing.render(&painter);
    return logo;
}

QIcon VeskarinIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(VeskarinLogo(size));
    return icon;
}

void ShowLogo(QLabel& label, int size) {
    label.setPixmap(VeskarinLogo(size));
    label.setAccessibleName(QObject::tr("Veskarin logo"));
}

}  // namespace veskarin
