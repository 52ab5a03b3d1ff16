/*
 * Sets the application-wide names, icon and quit rule, and runs the event loop for the main
 * window.
 */
#include "program.h"

#include <QApplication>

#include "logo.h"
#include "main_window.h"

namespace veskarin {

void SetUpApplication(const char* programName) {
    QApplication::setApplicationName(QString::fromLatin1(programName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(programName));
    QApplication::setWindowIcon(VeskarinIcon());
    QApplication::setQuitOnLastWindowClosed(false);
}

int RunMessageLoop(MainWindow& mainWindow) {
    // A quit() made before exec() has no effect, so the loop must not start then.
    if (mainWindow.ended()) return 0;
    if (!mainWindow.isVisible()) mainWindow.show();
    return QApplication::exec();
}

}  // namespace veskarin
