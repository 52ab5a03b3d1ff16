#pragma once

#include <QStringList>

#include <memory>

namespace veskarin {

class TfrmCoder;
class TfrmNewKey;
class TfrmError;
class TfrmC;

// The encoder's windows, created hidden in their designed order; the last one's creation completes
// start-up (and runs a quick encoding, when the command line asks for one).
struct EncoderWindows {
    std::unique_ptr<TfrmCoder> frmCoder;
    std::unique_ptr<TfrmNewKey> frmNewKey;
    std::unique_ptr<TfrmError> frmError;
    std::unique_ptr<TfrmC> frmC;

    EncoderWindows();
    ~EncoderWindows();
    EncoderWindows(EncoderWindows&&) noexcept;
    EncoderWindows& operator=(EncoderWindows&&) noexcept;
};

// `arguments` are those after the program's name.
EncoderWindows CreateEncoderWindows(const QStringList& arguments);

// The program: windows, then the message loop until the main window closes.
int RunEncoder(int argc, char** argv);

}  // namespace veskarin
