#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "shell/widgets/controls.h"
#include "shell/windows/error.h"
#include "support/fake_desktop.h"
#include "support/sandbox.h"

namespace veskarin::testing {

// A program's real windows in a sandbox, with the desktop answered by the test. Controls are found
// by their designed names.
class WindowTest : public ::testing::Test {
protected:
    Sandbox sandbox;
    FakeDesktop desktop;

    virtual QWidget& topWindow() = 0;
    virtual TfrmError& messageWindow() = 0;

    template <typename Control>
    Control* control(const char* name, QWidget* window = nullptr) {
        QWidget* owner = window ? window : &topWindow();
        auto* found = owner->findChild<Control*>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    void click(const char* name, QWidget* window = nullptr) {
        QTest::mouseClick(control<QAbstractButton>(name, window), Qt::LeftButton);
    }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }

    // A button as the design places, labels and enables it at start.
    struct DesignedButton {
        const char* name;
        QRect geometry;
        QString caption;
        bool enabled;
    };
    void expectButtons(std::initializer_list<DesignedButton> buttons) {
        for (const auto& expected : buttons) {
            auto* button = control<QAbstractButton>(expected.name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->geometry(), expected.geometry) << expected.name;
            EXPECT_EQ(button->text(), expected.caption) << expected.name;
            EXPECT_EQ(button->isEnabled(), expected.enabled) << expected.name;
        }
    }
    // Every caption is readable in full at the desktop's font, in every window of the program, and
    // the message window holds the longest sentence it may have to show.
    void expectCaptionsFit(std::initializer_list<QWidget*> windows) {
        for (QWidget* window : windows) {
            for (auto* button : window->findChildren<QAbstractButton*>()) {
                const int needed = button->fontMetrics().horizontalAdvance(button->text()) + kCaptionPadding;
                EXPECT_LE(needed, button->width()) << button->objectName().toStdString();
            }
            for (auto* label : window->findChildren<QLabel*>()) {
                if (label->wordWrap() || label->text().isEmpty()) continue;
                const QRect inside = label->contentsRect();
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), inside.width())
                    << label->objectName().toStdString();
                EXPECT_LE(label->geometry().right(), window->width()) << label->objectName().toStdString();
            }
        }
        messageWindow().showSentence("Unable to decode. The version of key file does not match.");
        auto* text = control<QLabel>("pnlErrorText", &messageWindow());
        EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->contentsRect().width());
    }

    QString sentenceShown() { return messageWindow().isVisible() ? messageWindow().sentence() : QString(); }

    // A top-level window while start-up still runs, before the windows are handed to the test.
    static QWidget* liveWindow(const char* objectName) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String(objectName)) return window;
        }
        return nullptr;
    }
    static void clickInLiveWindow(const char* windowName, const char* buttonName) {
        QTest::mouseClick(liveWindow(windowName)->findChild<QAbstractButton*>(buttonName), Qt::LeftButton);
    }
};

}  // namespace veskarin::testing
