/*
 * Checks a label turned into a web link: its text and underline, what counts as a click, and its
 * copy menu. Mouse events go straight to the label, and a fake desktop records the addresses
 * opened and the text copied.
 */
#include "shell/widgets/hyperlink.h"

#include "double_click.h"
#include "qt_printing.h"
#include "support/fake_desktop.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace veskarin {
namespace {

using testing::FakeDesktop;

class HyperLinkTest : public ::testing::Test {
protected:
    // The owner deletes the label as its child. The link is the last member, so it is destroyed
    // before the label it works on.
    HyperLinkTest() : label(new QLabel(&owner)), link(label, &owner) {
        label->setObjectName("lblHyperLink");
        // A known size, so that the point (500, 5) used further down lies outside the label.
        label->resize(200, 20);
    }

    FakeDesktop desktop;
    QWidget owner;
    QLabel* label;
    HyperLink link;
};

TEST_F(HyperLinkTest, ShowsTheHostUnderlined) {
    EXPECT_EQ(label->text(), "Get more soft at " + QUrl(QString::fromUtf8(kWebAddress)).host());
    EXPECT_FALSE(QUrl(QString::fromUtf8(kWebAddress)).host().isEmpty());
    EXPECT_TRUE(label->font().underline());
}

TEST_F(HyperLinkTest, UnderlineGoesWhileAButtonIsHeldAndAClickOpensTheSite) {
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
        QTest::mousePress(label, button);
        EXPECT_FALSE(label->font().underline()) << button;
        QTest::mouseRelease(label, button);
        EXPECT_TRUE(label->font().underline()) << button;
    }
    // All three buttons were pressed and released, yet one address was opened: only the left
    // button follows the link.
    EXPECT_EQ(desktop.urlsOpened, std::vector<QUrl>{QUrl(QString::fromUtf8(kWebAddress))});
}

TEST_F(HyperLinkTest, ADoubleClickOpensTheSiteOnce) {
    testing::DoubleClick(*label);
    // A double click contains two releases, and only one of them may open the site.
    EXPECT_EQ(desktop.urlsOpened, std::vector<QUrl>{QUrl(QString::fromUtf8(kWebAddress))});
    EXPECT_TRUE(label->font().underline());
}

TEST_F(HyperLinkTest, ReleaseOutsideTheLabelIsNoClick) {
    QTest::mousePress(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(500, 5));
    EXPECT_TRUE(label->font().underline());
    EXPECT_TRUE(desktop.urlsOpened.empty());
}

TEST_F(HyperLinkTest, CopyPutsTheAddressWithATrailingSlash) {
    const auto* menu = owner.findChild<QMenu*>("ppmHyperlink");
    ASSERT_NE(menu, nullptr);
    // Triggers the action directly, so the menu never has to be opened.
    menu->findChild<QAction*>("copy1")->trigger();
    EXPECT_EQ(desktop.clipboard, QString::fromUtf8(kWebAddress) + "/");
    EXPECT_TRUE(desktop.urlsOpened.empty());
}

}  // namespace
}  // namespace veskarin
