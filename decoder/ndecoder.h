#pragma once

#include <QStringList>

#include <memory>

namespace veskarin {

class TfrmDecoder;
class TfrmError;
class TfrmC;

// The decoder's windows, created hidden in their designed order; the last one's creation completes
// start-up (and runs a quick decoding, when the command line asks for one).
struct DecoderWindows {
    std::unique_ptr<TfrmDecoder> frmDecoder;
    std::unique_ptr<TfrmError> frmError;
    std::unique_ptr<TfrmC> frmC;

    DecoderWindows();
    ~DecoderWindows();
    DecoderWindows(DecoderWindows&&) noexcept;
    DecoderWindows& operator=(DecoderWindows&&) noexcept;
};

// `arguments` are those after the program's name.
DecoderWindows CreateDecoderWindows(const QStringList& arguments);

// The program: windows, then the message loop until the main window closes.
int RunDecoder(int argc, char** argv);

}  // namespace veskarin
