/*
 * Checks how the path of the other program is built and how a target is sent either to the address
 * opener or to the program starter. A fake desktop records both kinds of call in separate lists.
 */
#include "shell/desktop/launcher.h"

#include "qt_printing.h"
#include "support/fake_desktop.h"

#include <gtest/gtest.h>

#include <vector>

namespace veskarin {
namespace {

using testing::FakeDesktop;

// A slash is added only where the folder does not end in one, so the root gives /glyphopen and not
// a double slash.
TEST(OtherProgramPath, JoinsFolderAndNameWithOneSlash) {
    const struct {
        QString installFolder;
        QString path;
    } cases[] = {
        {"/opt/v", "/opt/v/glyphopen"},
        {"/opt/v/", "/opt/v/glyphopen"},
        {"/", "/glyphopen"},
        {"/opt/my tools", "/opt/my tools/glyphopen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OtherProgramPath(c.installFolder, kDecoderProgramName), c.path) << c.installFolder;
    }
}

TEST(SwitchToProgram, StartsTheOtherProgramFromTheInstallationFolder) {
    FakeDesktop desktop;
    SwitchToProgram("/opt/v", kEncoderProgramName);
    EXPECT_EQ(desktop.programsStarted, QStringList{"/opt/v/glyphseal"});
    EXPECT_TRUE(desktop.urlsOpened.empty());
}

// An empty folder means there is no place to start from, so the call does nothing.
TEST(SwitchToProgram, StartsNothingWithoutAnInstallationFolder) {
    FakeDesktop desktop;
    SwitchToProgram("", kDecoderProgramName);
    EXPECT_TRUE(desktop.programsStarted.isEmpty());
    EXPECT_TRUE(desktop.urlsOpened.empty());
}

TEST(LaunchFile, OpensAddressesAndStartsPrograms) {
    FakeDesktop desktop;
    LaunchFile("https://veskarin.example");
    LaunchFile("mailto:contact@veskarin.example");
    // The colon alone does not make this an address: it stands inside a path, so the program is
    // started.
    LaunchFile("/opt/a:b/glyphopen");
    EXPECT_EQ(desktop.urlsOpened,
              (std::vector<QUrl>{QUrl("https://veskarin.example"), QUrl("mailto:contact@veskarin.example")}));
    EXPECT_EQ(desktop.programsStarted, QStringList{"/opt/a:b/glyphopen"});
}

}  // namespace
}  // namespace veskarin
