/*
 * Builds the windows' controls, each created by Place with its parent, object name and rectangle
 * and then given its own settings. The parent owns the control, so callers may keep the returned
 * pointer without deleting it.
 */
#include "controls.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace veskarin {

QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, const QString& caption) {
    // The empty size is only a start: setText does not resize a label, so adjustSize must follow
    // it.
    auto* label = Place<QLabel>(parent, name, QRect(left, top, 0, 0));
    label->setText(caption);
    label->adjustSize();
    return label;
}

void NameAfter(QWidget* control, const QLabel* label) {
    QString name = label->text();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    control->setAccessibleName(name);
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* button = Place<QPushButton>(parent, name, geometry);
    button->setText(caption);
    // In a dialog a push button is auto-default unless told otherwise, and Enter could then click
    // it.
    button->setAutoDefault(false);
    return button;
}

QToolButton* PlaceSpeedButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    QRect fitted = geometry;
    const int needed = QFontMetrics(parent->font()).horizontalAdvance(caption) + kCaptionPadding;
    // QRect's right() is left plus width minus 1, hence the 1 here. With left 100, width 50 and 70
    // needed, right stays 149 and left becomes 80.
    if (needed > fitted.width()) fitted.setLeft(fitted.right() + 1 - needed);
    auto* button = Place<QToolButton>(parent, name, fitted);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);  // reached with Tab; a click leaves the focus where it was
    return button;
}

QProgressBar* PlaceProgressBar(QWidget* parent, const char* name, const QRect& geometry) {
    auto* bar = Place<QProgressBar>(parent, name, geometry);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QFrame* PlaceBevel(QWidget* parent, const char* name, const QRect& geometry, BevelEdge edge) {
    constexpr int kLineHeight = 2;
    // For a rectangle with top 10 and height 20, bottom() is 29, so the bottom line starts at 28
    // and covers rows 28 and 29.
    const int top = edge == BevelEdge::Top ? geometry.top() : geometry.bottom() + 1 - kLineHeight;
    auto* bevel = Place<QFrame>(parent, name, QRect(geometry.left(), top, geometry.width(), kLineHeight));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

void FixClientSize(QWidget& window, int width, int height) {
    window.setFixedSize(width, height);
    // Without a screen the size is still fixed and only the centring is left out.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), QSize(width, height));
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

}  // namespace veskarin
