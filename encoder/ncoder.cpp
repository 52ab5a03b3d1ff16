#include "ncoder.h"

#include <QApplication>

#include "coder.h"
#include "newkey.h"
#include "shell/copyright.h"
#include "shell/error.h"
#include "shell/logo.h"
#include "shell/stored_texts.h"
#include "shell/unscramble.h"

namespace veskarin {

EncoderWindows::EncoderWindows() = default;
EncoderWindows::~EncoderWindows() = default;
EncoderWindows::EncoderWindows(EncoderWindows&&) noexcept = default;
EncoderWindows& EncoderWindows::operator=(EncoderWindows&&) noexcept = default;

EncoderWindows CreateEncoderWindows(const QStringList& arguments) {
    EncoderWindows windows;
    windows.frmCoder = std::make_unique<TfrmCoder>(arguments);
    TfrmCoder& coder = *windows.frmCoder;
    windows.frmNewKey = std::make_unique<TfrmNewKey>(coder);
    coder.setNewKeyWindow(windows.frmNewKey.get());
    const auto countTowardStartup = [&coder] { coder.countTowardStartup(); };
    windows.frmError = std::make_unique<TfrmError>(countTowardStartup);
    coder.setErrorWindow(windows.frmError.get());
    windows.frmC = std::make_unique<TfrmC>(countTowardStartup);
    coder.setAboutWindow(windows.frmC.get());
    return windows;
}

int RunEncoder(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glyphseal"));
    QGuiApplication::setDesktopFileName(QStringLiteral("glyphseal"));
    QApplication::setWindowIcon(VeskarinIcon());
    // The program ends when its main window closes, not when its last window does.
    QApplication::setQuitOnLastWindowClosed(false);

    const EncoderWindows windows = CreateEncoderWindows(QApplication::arguments().mid(1));
    TfrmCoder& coder = *windows.frmCoder;
    if (coder.ended()) return 0;  // a quick encoding has run its course during start-up
    if (!coder.isVisible()) coder.show();
    return QApplication::exec();
}

}  // namespace veskarin
