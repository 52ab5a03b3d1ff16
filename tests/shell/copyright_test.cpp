#include "shell/windows/copyright.h"

#include "double_click.h"
#include "qt_printing.h"
#include "shell/widgets/hyperlink.h"
#include "support/fake_desktop.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include <memory>

namespace veskarin {
namespace {

using testing::FakeDesktop;

class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback runs inside the constructor, when the window member is still null. It
        // therefore looks the window up by object name among the top-level widgets.
        window = std::make_unique<TfrmC>([this] {
            ++counted;
            // Start-up finishes inside this call: the window must be complete by then.
            for (QWidget* built : QApplication::topLevelWidgets()) {
                if (built->objectName() != "frmC") continue;
                const QLabel* e = built->findChild<QLabel*>("e");
                captionsSetWhenCounted = e->text() == contactLine() && e->cursor().shape() == Qt::PointingHandCursor;
            }
        });
    }
    QLabel* label(const char* name) const { return window->findChild<QLabel*>(name); }
    static QString contactLine() { return QStringLiteral("email: ") + QString::fromUtf8(kContactAddress); }

    // Members are destroyed in reverse order, so the window goes before the desktop and the
    // counters that its callback writes to.
    FakeDesktop desktop;
    int counted = 0;
    bool captionsSetWhenCounted = false;
    std::unique_ptr<TfrmC> window;
};

TEST_F(AboutWindowTest, ShowsTheUnscrambledLinesAndCountsItselfLast) {
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE(captionsSetWhenCounted);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Copyright");
    EXPECT_EQ(label("l")->text(), "Veskarin, ver 1.0");
    EXPECT_EQ(label("c")->text(), "(c) 2026 The Veskarin developers");
    EXPECT_EQ(label("e")->text(), contactLine());
    for (const char* name : {"l", "c", "e"}) {
        // A label narrower than its size hint would cut off its text.
        EXPECT_GE(label(name)->width(), label(name)->sizeHint().width()) << name;
    }
    EXPECT_FALSE(label("Image1")->pixmap().isNull());
}

TEST_F(AboutWindowTest, MailLinkOpensTheMailProgramOnALeftClickOnly) {
    QTest::mouseClick(label("e"), Qt::RightButton);
    EXPECT_TRUE(desktop.urlsOpened.empty());
    QTest::mouseClick(label("e"), Qt::LeftButton);
    // The list holds one entry after both clicks, so the right click has added nothing late
    // either.
    EXPECT_EQ(desktop.urlsOpened, std::vector<QUrl>{QUrl("mailto:" + QString::fromUtf8(kContactAddress))});
}

TEST_F(AboutWindowTest, ADoubleClickOnTheMailLinkOpensTheMailProgramOnce) {
    testing::DoubleClick(*label("e"));
    EXPECT_EQ(desktop.urlsOpened, std::vector<QUrl>{QUrl("mailto:" + QString::fromUtf8(kContactAddress))});
}

TEST_F(AboutWindowTest, CopyPutsTheBareAddressOnTheClipboard) {
    window->findChild<QAction*>("copy1")->trigger();
    // The clipboard gets the address without the mailto: prefix that the click puts before it.
    EXPECT_EQ(desktop.clipboard, QString::fromUtf8(kContactAddress));
}

TEST_F(AboutWindowTest, CloseHidesTheWindowForItsNextShow) {
    window->show();
    QTest::mouseClick(window->findChild<QPushButton*>("bbnClose"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    window->show();
    EXPECT_EQ(label("l")->text(), "Veskarin, ver 1.0");
    // Closing only hides the window. The second show brings back the same object with its
    // captions, so the callback has not run again.
    EXPECT_EQ(counted, 1);
}

}  // namespace
}  // namespace veskarin
