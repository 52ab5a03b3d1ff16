/*
 * Builds the decoder's three windows, links them and runs the program. The main window comes
 * first, because the other two report their creation to it and are then handed to it as plain
 * pointers, while DecoderWindows owns all three.
 */
#include "ndecoder.h"

#include <QApplication>

#include "decoder.h"
#include "shell/windows/copyright.h"
#include "shell/windows/error.h"
#include "shell/desktop/launcher.h"
#include "shell/files/file_names.h"
#include "shell/run/main_window.h"

namespace veskarin {

// Defaulted here, where the window classes are complete, as unique_ptr needs to delete them.
DecoderWindows::DecoderWindows() = default;
DecoderWindows::~DecoderWindows() = default;
DecoderWindows::DecoderWindows(DecoderWindows&&) noexcept = default;
DecoderWindows& DecoderWindows::operator=(DecoderWindows&&) noexcept = default;

DecoderWindows CreateDecoderWindows(const QStringList& arguments) {
    DecoderWindows windows;
    windows.frmDecoder = std::make_unique<TfrmDecoder>(arguments);
    TfrmDecoder& decoder = *windows.frmDecoder;
    // The reference stays valid when windows is returned, since moving it leaves the window itself
    // where it is.
    const auto countTowardStartup = [&decoder] { decoder.countTowardStartup(); };
    windows.frmError = std::make_unique<TfrmError>(countTowardStartup);
    decoder.setErrorWindow(windows.frmError.get());
    windows.frmC = std::make_unique<TfrmC>(countTowardStartup);
    decoder.setAboutWindow(windows.frmC.get());
    return windows;
}

int RunDecoder(int argc, char** argv) {
    // Qt needs the application before any widget; declared first, it also outlives the windows.
    QApplication application(argc, argv);
    SetUpApplication(kDecoderProgramName);
    const DecoderWindows windows = CreateDecoderWindows(ArgumentsAsGiven(argc, argv));
    return RunMessageLoop(*windows.frmDecoder);
}

}  // namespace veskarin
