#pragma once

#include <QLineEdit>

#include "core/key_table.h"
#include "decoder/decoder.h"
#include "decoder/ndecoder.h"
#include "shell/text/byte_memo.h"
#include "shell/windows/copyright.h"
#include "support/window_test.h"

namespace veskarin::testing {

// The decoder's real windows in a sandbox, with the desktop answered by the test.
class DecoderTest : public WindowTest {
protected:
    DecoderWindows windows;
    QString key;

    void SetUp() override { key = sandbox.makeKey(); }

    void start(const QStringList& arguments = {}) {
        windows = DecoderWindows();  // the windows of an earlier start go first
        windows = CreateDecoderWindows(arguments);
    }
    TfrmDecoder& decoder() { return *windows.frmDecoder; }
    QWidget& topWindow() override { return *windows.frmDecoder; }
    TfrmError& messageWindow() override { return *windows.frmError; }

    std::string encode(const std::string& text) { return EncodeWithKeyFile(key, text); }
    // Loads a file holding `code` through the Load dialog.
    void loadCode(const std::string& code, const QString& name = QStringLiteral("letter.etx")) {
        sandbox.writeBytes(name, code);
        desktop.answer("dlgLoadCode", sandbox.path(name));
        click("bbnLoadCode");
    }
    void chooseKey() {
        desktop.answer("dlgLoadKey", key);
        click("bbnBrowseKey");
    }
    std::string memoBytes(const char* name) { return control<ByteMemo>(name)->bytes(); }
};

}  // namespace veskarin::testing
