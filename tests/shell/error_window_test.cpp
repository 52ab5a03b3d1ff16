/*
 * Exercises the one error window that is kept hidden and reused for each new sentence.
 * showSentence fills and shows it; closing it hides it and emits closed once, without destroying
 * it. The fixture counts the constructor's callback and records the signal with a spy.
 */
#include "shell/windows/error.h"

#include "qt_printing.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace veskarin {
namespace {

class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window member is not assigned until the constructor returns, so the callback
        // searches the top-level widgets and looks for the button as proof that the contents
        // exist.
        window = std::make_unique<TfrmError>([this] {
            ++counted;
            for (const QWidget* built : QApplication::topLevelWidgets()) {
                if (built->objectName() == "frmError" && built->findChild<QPushButton*>("BitBtn1")) {
                    builtWhenCounted = true;
                }
            }
        });
        closed = std::make_unique<QSignalSpy>(window.get(), &TfrmError::closed);
    }

    int counted = 0;
    bool builtWhenCounted = false;
    std::unique_ptr<TfrmError> window;
    // Declared after the window, so the spy is destroyed before the object it listens to.
    std::unique_ptr<QSignalSpy> closed;
};

TEST_F(MessageWindowTest, IsCreatedHiddenAndCountedOnce) {
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE(builtWhenCounted);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->objectName(), "frmError");
    EXPECT_EQ(window->windowTitle(), "Error");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->size(), QSize(489, 65));
    EXPECT_EQ(window->sentence(), "");
}

TEST_F(MessageWindowTest, SecondSentenceReplacesTheFirstInTheOneWindow) {
    window->showSentence("The key file could not be found.");
    window->showSentence("Unable to open the file.");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->sentence(), "Unable to open the file.");
    EXPECT_EQ(window->findChild<QLabel*>("pnlErrorText")->text(), "Unable to open the file.");
    // Replacing a sentence is not a closing, so nobody is told.
    EXPECT_EQ(closed->count(), 0);
}

TEST_F(MessageWindowTest, EveryWayOfClosingHidesItAndTellsOnce) {
    // Turns null if the window is deleted. A window that deleted itself on closing would leave the
    // unique_ptr dangling, so the loop asserts on this guard before it goes round again.
    const QPointer<TfrmError> guard(window.get());
    // Each way acts on a window already shown: windowHandle() is null until the native window has
    // been created.
    const std::function<void()> ways[] = {
        [&] { QTest::mouseClick(window->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton); },
        [&] { window->windowHandle()->close(); },  // the close box
        [&] { QTest::keyClick(window.get(), Qt::Key_Escape); },
        [&] { QTest::keyClick(window.get(), Qt::Key_Return); },  // the default button
    };
    int expectedClosings = 0;
    for (const auto& close : ways) {
        window->showSentence("Unable to save the file.");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        close();
        // The count rises by exactly one per round, so a way that emitted twice would fail here,
        // as would one that emitted nothing.
        EXPECT_EQ(closed->count(), ++expectedClosings);
        EXPECT_FALSE(window->isVisible());
        ASSERT_FALSE(guard.isNull());
    }
    // Shown again, it is the same window with the new sentence.
    window->showSentence("Unable to open the file.");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->sentence(), "Unable to open the file.");
}

TEST_F(MessageWindowTest, ClosingAHiddenWindowTellsNothing) {
    window->close();
    EXPECT_EQ(closed->count(), 0);
}

// The main window is disabled when the settings fail; the message window must still take input.
TEST(MessageWindowOwner, StaysUsableWhileItsOwnerIsDisabled) {
    QWidget owner;
    // Declared after its owner, so it is destroyed first and leaves the owner's child list before
    // the owner would delete its children.
    TfrmError window([] {}, &owner);
    // Disabling a widget disables its children too. This happens after the message window exists,
    // so the window has to be usable again by the time its sentence is shown.
    owner.setEnabled(false);
    window.showSentence("The application has not been installed properly.");
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton*>("BitBtn1")->isEnabled());
}

}  // namespace
}  // namespace veskarin
