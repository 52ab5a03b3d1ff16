#pragma once

#include "core/decoding.h"
#include "core/key_table.h"
#include "encoder/coder.h"
#include "encoder/ncoder.h"
#include "encoder/newkey.h"
#include "shell/windows/copyright.h"
#include "shell/windows/error.h"
#include "support/window_test.h"

namespace veskarin::testing {

// The encoder's real windows in a sandbox, with the desktop answered by the test.
class EncoderTest : public WindowTest {
protected:
    EncoderWindows windows;

    void start(const QStringList& arguments = {}) {
        windows = EncoderWindows();  // the windows of an earlier start go first
        windows = CreateEncoderWindows(arguments);
    }
    TfrmCoder& coder() { return *windows.frmCoder; }
    QWidget& topWindow() override { return *windows.frmCoder; }
    TfrmError& messageWindow() override { return *windows.frmError; }

    // Chooses a fresh key through the Browse dialog.
    QString chooseNewKey() {
        const QString key = sandbox.makeKey();
        desktop.answer("dlgOpenKey", key);
        click("bbnBrowseKeyFile");
        return key;
    }
    std::string decodeWith(const QString& keyFile, const std::string& code) {
        const auto key = LoadKeyFile(keyFile.toStdString(), KeyUse::Decoding);
        EXPECT_TRUE(key.ok());
        std::string text;
        EXPECT_EQ(DecodeCode(key.value(), code, LineBreak::CrLf, text), DecodeEnd::Finished);
        return text;
    }
};

}  // namespace veskarin::testing
