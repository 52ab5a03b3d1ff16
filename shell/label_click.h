#pragma once

class QEvent;
class QWidget;

namespace veskarin {

// Tells a label's clicks among its mouse events: the left button pressed and released over the
// label. A double-click is one click, as for a button: the system sends its second press as a
// double-click event, and the release after that does not count again.
class LabelClicks {
public:
    // Takes every event of the label; true for the release that completes a click.
    bool isClick(const QWidget& label, const QEvent& event);

private:
    bool leftPressed_ = false;
};

}  // namespace veskarin
