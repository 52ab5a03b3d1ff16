// The encoder and its settings: refusing to work without them, and the saved window position.
#include <QCloseEvent>

#include "encoder_test_support.h"

namespace veskarin::testing {
namespace {

using EncoderSettings = EncoderTest;

// The message owns the way out: while it is open the disabled window ignores close(), and closing
// the message is what ends the program.
TEST_F(EncoderSettings, MissingSettingsDisableTheWindowUntilTheMessageCloses) {
    sandbox.removeSettings();
    start();
    coder().show();
    EXPECT_EQ(sentenceShown(), "The application has not been installed properly.");
    EXPECT_FALSE(coder().isEnabled());
    EXPECT_TRUE(coder().state().CloseOnMessageClose);

    coder().close();  // its close box takes no input either
    EXPECT_TRUE(coder().isVisible());
    EXPECT_FALSE(coder().ended());

    messageWindow().close();
    EXPECT_TRUE(coder().ended());
}

TEST_F(EncoderSettings, DamagedSettingsAreReportedAsSuch) {
    // The first value is the left position and the second the top. A left of -1 is valid, so it is
    // abc that damages the settings.
    sandbox.writeSettings(QStringLiteral("-1"), QStringLiteral("abc"));
    start();
    EXPECT_EQ(sentenceShown(), "The application has not been installed correctly.");
    EXPECT_FALSE(coder().isEnabled());
}

TEST_F(EncoderSettings, TheWindowOpensWhereItWasClosedAndSavesWhereItIs) {
    sandbox.writeSettings(QStringLiteral("100"), QStringLiteral("120"));
    start();
    EXPECT_EQ(coder().pos(), QPoint(100, 120));
    coder().show();
    // The window is moved away from its loaded position, so the saved numbers can only come from
    // where it stands at exit.
    coder().move(300, 200);
    click("spbExit");
    EXPECT_TRUE(coder().ended());
    const std::string settings = sandbox.readBytes("config/veskarin/settings.reg");
    EXPECT_NE(settings.find("\"LastLeftPos\"=\"300\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"LastTopPos\"=\"200\""), std::string::npos) << settings;
    // Saving the position must leave the other settings in the file as they were.
    EXPECT_NE(settings.find("\"InstallPath\"=\"/opt/veskarin/bin\""), std::string::npos) << settings;
}

TEST_F(EncoderSettings, MinusOneKeepsTheWindowCentred) {
    start();
    const QPoint centred = coder().pos();
    // The left value of -1 decides alone: the 999 beside it must not move the window from the
    // position found at the first start.
    sandbox.writeSettings(QStringLiteral("-1"), QStringLiteral("999"));
    start();
    EXPECT_EQ(coder().pos(), centred);
}

}  // namespace
}  // namespace veskarin::testing
