#pragma once

#include <QColor>
#include <QSize>
#include <QString>

class QDialog;
class QWidget;

namespace veskarin {

// The secondary windows' designed frame: a dialog border with the close box only, a fixed client
// size, and a place on top of all other windows.
void SetUpFixedDialog(QDialog& dialog, const QString& objectName, const QString& caption, QSize clientSize);

// Centres the window on the screen it is on; the secondary windows call it whenever they are shown.
void CentreOnScreen(QWidget& window);

// Fills the widget's background with the colour.
void PaintBackground(QWidget& widget, const QColor& colour);

}  // namespace veskarin
