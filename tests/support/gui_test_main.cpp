// Runs GoogleTest cases that drive real windows: one QApplication for the whole run.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The offscreen platform cannot raise windows and says so each time; that is no news to a test.
QtMessageHandler standardHandler = nullptr;

// The offscreen platform cannot raise windows and says so each time; that is no news to a test.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support raise()")) return;
    standardHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    standardHandler = qInstallMessageHandler(QuietMessages);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
