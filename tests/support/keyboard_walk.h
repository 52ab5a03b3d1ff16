#pragma once

#include <QAccessible>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// A window walked with the keyboard alone, and its controls as a screen reader names them.
namespace veskarin::testing {

// The window's own controls: those with a designed name, not Qt's parts inside them.
inline std::vector<QWidget*> DesignedControls(QWidget& window) {
    std::vector<QWidget*> controls;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (control->window() == &window && !name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
            controls.push_back(control);
        }
    }
    return controls;
}

// The controls that Tab should reach, in reading order: top to bottom, then left to right.
inline std::vector<QWidget*> TabStopsInReadingOrder(QWidget& window) {
    std::vector<QWidget*> stops;
    for (QWidget* control : DesignedControls(window)) {
        if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            stops.push_back(control);
        }
    }
    const auto at = [&window](const QWidget* control) { return control->mapTo(&window, QPoint(0, 0)); };
    std::stable_sort(stops.begin(), stops.end(), [&](const QWidget* a, const QWidget* b) {
        return at(a).y() != at(b).y() ? at(a).y() < at(b).y() : at(a).x() < at(b).x();
    });
    return stops;
}

// A memo that keeps Tab as a character is left with Ctrl+Tab.
inline bool KeepsTab(const QWidget* control) {
    const auto* memo = qobject_cast<const QPlainTextEdit*>(control);
    return memo != nullptr && !memo->tabChangesFocus() && !memo->isReadOnly();
}

// Moves the focus on from where it is, as a user would, and gives the control that has it then.
inline QWidget* TabFrom(QWidget& window, bool forward) {
    QWidget* focused = window.focusWidget();
    Qt::KeyboardModifiers modifiers = forward ? Qt::NoModifier : Qt::ShiftModifier;
    if (KeepsTab(focused)) modifiers |= Qt::ControlModifier;
    QTest::keyClick(focused != nullptr ? focused : &window, Qt::Key_Tab, modifiers);
    return window.focusWidget();
}

inline std::vector<std::string> Names(const std::vector<QWidget*>& controls) {
    std::vector<std::string> names;
    for (const QWidget* control : controls) names.push_back(control->objectName().toStdString());
    return names;
}

// Tab from the first stop goes through all of them in reading order and back to the first;
// Shift+Tab goes the same way backwards.
inline void ExpectTabWalksInReadingOrder(QWidget& window) {
    const std::vector<QWidget*> stops = TabStopsInReadingOrder(window);
    ASSERT_FALSE(stops.empty());
    stops.front()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> forward{window.focusWidget()};
    for (std::size_t i = 0; i < stops.size(); ++i) forward.push_back(TabFrom(window, true));
    std::vector<QWidget*> expected = stops;
    expected.push_back(stops.front());
    EXPECT_EQ(Names(forward), Names(expected)) << window.objectName().toStdString();

    std::vector<QWidget*> backward{window.focusWidget()};
    for (std::size_t i = 0; i < stops.size(); ++i) backward.push_back(TabFrom(window, false));
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Names(backward), Names(expected)) << window.objectName().toStdString();
}

inline QString AccessibleName(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// What a screen reader says of every visible control: a name, and no two alike in the window. A
// frame that only draws a line or a panel is no control.
inline void ExpectNamedDistinctly(QWidget& window) {
    std::set<QString> names;
    for (QWidget* control : DesignedControls(window)) {
        if (!control->isVisible()) continue;
        const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        if (accessible != nullptr && accessible->role() == QAccessible::Border) continue;
        const QString name = AccessibleName(control);
        const std::string where = window.objectName().toStdString() + "." + control->objectName().toStdString();
        EXPECT_FALSE(name.trimmed().isEmpty()) << where;
        EXPECT_TRUE(names.insert(name).second) << where << " repeats the name " << name.toStdString();
    }
}

}  // namespace veskarin::testing
