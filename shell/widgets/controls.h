#pragma once

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QToolButton>
#include <QWidget>

// Controls placed at their designed positions (client pixels) under their designed names.
namespace veskarin {

template <typename Control>
Control* Place(QWidget* parent, const char* name, const QRect& geometry) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

// A label that sizes itself to its text.
QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, const QString& caption);
// Gives the control that the label stands over the label's caption, without its colon, as the name
// screen readers say.
void NameAfter(QWidget* control, const QLabel* label);
QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
// A flat speed button: raised only under the mouse. Speed buttons stand in a column along the
// window's right edge; where the desktop's font needs more room for the caption than designed, the
// button grows toward the left, so its caption stays readable and the column stays aligned.
QToolButton* PlaceSpeedButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);

// Room a caption needs beside its text inside a button.
inline constexpr int kCaptionPadding = 8;
QProgressBar* PlaceProgressBar(QWidget* parent, const char* name, const QRect& geometry);

enum class BevelEdge { Top, Bottom };
// A bevel that shows one line along an edge of its rectangle.
QFrame* PlaceBevel(QWidget* parent, const char* name, const QRect& geometry, BevelEdge edge);

// Fixes the window's client area and centres it on the screen.
void FixClientSize(QWidget& window, int width, int height);

}  // namespace veskarin
