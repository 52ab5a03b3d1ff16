/*
 * Builds the encoder's four windows and runs its message loop. The main window comes first,
 * because the others take a reference to it or count toward its start-up as they are made. It
 * receives plain pointers to three of them, while the returned struct owns all four.
 */
#include "ncoder.h"

#include <QApplication>

#include "coder.h"
#include "newkey.h"
#include "shell/windows/copyright.h"
#include "shell/windows/error.h"
#include "shell/desktop/launcher.h"
#include "shell/files/file_names.h"
#include "shell/run/main_window.h"

namespace veskarin {

// Defined here, where the window types are complete: the header only declares them, and unique_ptr
// needs the full type to delete.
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
    SetUpApplication(kEncoderProgramName);
    // Declared after the application, so the windows are destroyed before it.
    const EncoderWindows windows = CreateEncoderWindows(ArgumentsAsGiven(argc, argv));
    return RunMessageLoop(*windows.frmCoder);
}

}  // namespace veskarin
