#pragma once

class QEvent;
class QWidget;

namespace veskarin {

// True for the release of the left mouse button over the label it was pressed on: a click.
bool IsLeftClick(const QWidget& label, const QEvent& event);

}  // namespace veskarin
