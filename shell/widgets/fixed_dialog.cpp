/*
 * Gives dialogs a fixed frame, centres windows and colours backgrounds. SetUpFixedDialog belongs
 * before the dialog is shown, because changing window flags hides a visible window.
 */
#include "fixed_dialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace veskarin {

void SetUpFixedDialog(QDialog& dialog, const QString& objectName, const QString& caption, QSize clientSize) {
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint);
    dialog.setFixedSize(clientSize);
    dialog.setSizeGripEnabled(false);
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // move() places the outer frame, so the rectangle being centred includes the title bar and
    // borders.
    QRect placed = window.frameGeometry();
    placed.moveCenter(screen->availableGeometry().center());
    window.move(placed.topLeft());
}

void PaintBackground(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    // A child widget does not paint its palette's background by itself, so the colour needs this
    // too.
    widget.setAutoFillBackground(true);
}

}  // namespace veskarin
