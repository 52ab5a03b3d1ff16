#include "shell/launcher.h"

#include "fake_desktop.h"

#include <gtest/gtest.h>

namespace veskarin {
namespace {

TEST(OtherProgramPath, JoinsFolderAndNameWithOneSlash) {
    const struct {
        QString installDir;
        QString path;
    } cases[] = {
        {"/opt/v", "/opt/v/glyphopen"},
        {"/opt/v/", "/opt/v/glyphopen"},
        {"/", "/glyphopen"},
        {"/opt/my tools", "/opt/my tools/glyphopen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OtherProgramPath(c.installDir, kDecoderProgramName), c.path) << c.installDir;
    }
}

TEST(SwitchToProgram, StartsTheOtherProgramFromTheInstallationFolder) {
    FakeDesktop desktop;
    SwitchToProgram("/opt/v", kEncoderProgramName);
    EXPECT_EQ(desktop.startedPrograms, QStringList{"/opt/v/glyphseal"});
    EXPECT_TRUE(desktop.openedUrls.isEmpty());
}

TEST(SwitchToProgram, StartsNothingWithoutAnInstallationFolder) {
    FakeDesktop desktop;
    SwitchToProgram("", kDecoderProgramName);
    EXPECT_TRUE(desktop.startedPrograms.isEmpty());
    EXPECT_TRUE(desktop.openedUrls.isEmpty());
}

TEST(LaunchFile, OpensAddressesAndStartsPrograms) {
    FakeDesktop desktop;
    LaunchFile("https://veskarin.example");
    LaunchFile("mailto:contact@veskarin.example");
    LaunchFile("/opt/a:b/glyphopen");
    EXPECT_EQ(desktop.openedUrls,
              (QStringList{"https://veskarin.example", "mailto:contact@veskarin.example"}));
    EXPECT_EQ(desktop.startedPrograms, QStringList{"/opt/a:b/glyphopen"});
}

}  // namespace
}  // namespace veskarin
