// Runs window tests on a real display server that the test command started: the platform is the
// one QT_QPA_PLATFORM names ("xcb" under Xvfb, "wayland" on weston). Without one the run fails.
// Qt's platform theme is the one VESKARIN_TEST_PLATFORM_THEME names, none otherwise, whatever the
// desktop of the person running the tests uses.
#include <cstdio>
#include <cstdlib>

#include "support/gui_tests.h"

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0') {
        std::fprintf(stderr, "QT_QPA_PLATFORM names no platform to run on.\n");
        return 1;
    }
    if (const char* theme = std::getenv("VESKARIN_TEST_PLATFORM_THEME")) {
        setenv("QT_QPA_PLATFORMTHEME", theme, 1);
    } else {
        unsetenv("QT_QPA_PLATFORMTHEME");
    }
    return veskarin::testing::RunGuiTests(argc, argv, platform);
}
