#pragma once

namespace veskarin::testing {

// Runs the GoogleTest cases that drive real windows inside one QApplication on the Qt platform
// plugin given ("offscreen", "xcb", "wayland"); the desktop's own platform theme is left out
// unless QT_QPA_PLATFORMTHEME names one for the run.
int RunGuiTests(int argc, char** argv, const char* platform);

}  // namespace veskarin::testing
