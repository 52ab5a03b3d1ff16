#pragma once

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/decoding.h"
#include "core/key_table.h"
#include "encoder/coder.h"
#include "encoder/ncoder.h"
#include "encoder/newkey.h"
#include "shell/copyright.h"
#include "shell/error.h"
#include "support/fake_desktop.h"
#include "support/sandbox.h"

namespace veskarin::testing {

// The encoder's real windows in a sandbox, with the desktop answered by the test.
class EncoderTest : public ::testing::Test {
protected:
    Sandbox sandbox;
    FakeDesktop desktop;
    EncoderWindows windows;

    void start(const QStringList& arguments = {}) {
        windows = EncoderWindows();  // the windows of an earlier start go first
        windows = CreateEncoderWindows(arguments);
    }
    TfrmCoder& coder() { return *windows.frmCoder; }
    TfrmError& messageWindow() { return *windows.frmError; }

    template <typename Control>
    Control* control(const char* name, QWidget* window = nullptr) {
        QWidget* owner = window ? window : windows.frmCoder.get();
        auto* found = owner->findChild<Control*>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    void click(const char* name, QWidget* window = nullptr) {
        QTest::mouseClick(control<QAbstractButton>(name, window), Qt::LeftButton);
    }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    QString sentenceShown() { return messageWindow().isVisible() ? messageWindow().sentence() : QString(); }

    // Chooses a fresh key through the Browse dialog.
    QString chooseNewKey() {
        const QString key = sandbox.makeKey();
        desktop.answer("dlgOpenKey", key);
        click("bbnBrowseKeyFile");
        return key;
    }
    std::string decodeWith(const QString& keyFile, const std::string& code) {
        const auto key = LoadKeyFile(keyFile.toStdString());
        EXPECT_TRUE(key.ok());
        std::string text;
        EXPECT_EQ(DecodeCode(key.value(), code, LineBreak::CrLf, text), DecodeEnd::Finished);
        return text;
    }
};

}  // namespace veskarin::testing
