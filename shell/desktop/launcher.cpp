/*
 * Sorts a target into an address to open or a program to start, and builds the path used to switch
 * programs.
 */
#include "launcher.h"

#include "shell/desktop/desktop.h"

#include <QDir>
#include <QUrl>

namespace veskarin {

void LaunchFile(const QString& target) {
    const QUrl address(target);
    // An absolute path counts as a program even if it holds a colon; "mailto:x" is not absolute
    // and has a scheme, so it opens as an address.
    if (!QDir::isAbsolutePath(target) && !address.scheme().isEmpty()) {
        TheDesktop().openUrl(address);
    } else {
        TheDesktop().startProgram(target);
    }
}

QString OtherProgramPath(const QString& installFolder, const QString& programName) {
    if (installFolder.endsWith(QLatin1Char('/'))) return installFolder + programName;
    return installFolder + QLatin1Char('/') + programName;
}

void SwitchToProgram(const QString& installFolder, const QString& programName) {
    if (installFolder.isEmpty()) return;
    LaunchFile(OtherProgramPath(installFolder, programName));
}

}  // namespace veskarin
