/*
 * Draws the logo from the built-in SVG at the pixel size asked for, and an icon from separate
 * drawings.
 */
#include "logo.h"

#include <QPainter>
#include <QSvgRenderer>

namespace veskarin {

QPixmap VeskarinLogo(int size) {
    QPixmap logo(size, size);
    // A new pixmap starts with undefined pixels, so it is cleared before anything is painted.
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

}  // namespace veskarin
