/*
 * Routes a target to the desktop's openUrl or startProgram; SwitchToProgram goes the same way with
 * a path built from the installation folder.
 */
#include "launcher.h"

#include "desktop.h"

#include <QDir>
#include <QUrl>

namespace veskarin {

void LaunchFile(const QString& target) {
    const QUrl address(target);
    if (!QDir::isAbsolutePath(target) && !address.scheme().isEmpty()) {
        TheDesktop().openUrl(address);
    } else {
        TheDesktop().startProgram(target);
    }
}

QString OtherProgramPath(const QString& installDir, const QString& programName) {
    // Both "/opt/x" and "/opt/x/" give "/opt/x/glyphopen" for that program, without a doubled
    // slash.
    if (installDir.endsWith(QLatin1Char('/'))) return installDir + programName;
    return installDir + QLatin1Char('/') + programName;
}

void SwitchToProgram(const QString& installDir, const QString& programName) {
    if (installDir.isEmpty()) return;
    LaunchFile(OtherProgramPath(installDir, programName));
}

}  // namespace veskarin
