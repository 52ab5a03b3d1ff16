// Runs GoogleTest cases that drive real windows offscreen: one QApplication for the whole run, with
// Qt's own dialogs whatever desktop the tests are started from.
#include <QtGlobal>

#include "gui_tests.h"

int main(int argc, char** argv) {
    qunsetenv("QT_QPA_PLATFORMTHEME");
    return veskarin::testing::RunGuiTests(argc, argv, "offscreen");
}
