#include "logo.h"

#include <QPainter>
#include <QPainterPath>

namespace veskarin {
namespace {

// The drawing is made on a 64 by 64 grid, as in veskarin.svg.
constexpr qreal kGrid = 64.0;
const QColor kBackground(0x1d, 0x3b, 0x8b);
const QColor kGlyph(0xee, 0xf3, 0xff);

void DrawLogo(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kGlyph, 4));
    painter.drawEllipse(QPointF(32, 32), 19, 19);

    QPainterPath keyhole;
    keyhole.addEllipse(QPointF(32, 27), 6, 6);
    keyhole.addPolygon(QPolygonF({QPointF(29, 30), QPointF(35, 30), QPointF(37, 42),
                                  QPointF(27, 42)}));
    keyhole.setFillRule(Qt::WindingFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGlyph);
    painter.drawPath(keyhole);
}

}  // namespace

QPixmap VeskarinLogo(int size) {
    QPixmap logo(size, size);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    DrawLogo(painter);
    return logo;
}

QIcon VeskarinIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(VeskarinLogo(size));
    return icon;
}

}  // namespace veskarin
