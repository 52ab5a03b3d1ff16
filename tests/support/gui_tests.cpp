#include "gui_tests.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace veskarin::testing {
namespace {

QtMessageHandler standardHandler = nullptr;

// The offscreen platform cannot raise windows and says so each time; that is no news to a test.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support raise()")) return;
    standardHandler(type, context, message);
}

}  // namespace

int RunGuiTests(int argc, char** argv, const char* platform) {
    qputenv("QT_QPA_PLATFORM", platform);
    standardHandler = qInstallMessageHandler(QuietMessages);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace veskarin::testing
