// Copy through the system's clipboard on an X server, read back with xclip as a clipboard manager
// reads it: the decoder's text goes with the hint that asks clipboard histories not to keep it, the
// encoder's code is an ordinary text.
#include <QProcess>

#include "faults/program_test.h"

namespace veskarin::testing {
namespace {

// What xclip reads from the clipboard in that format; the program serves it meanwhile.
QByteArray FromClipboard(const char* format) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", format, "-o"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(xclip.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
    return xclip.readAllStandardOutput();
}

class RealClipboard : public EachProgramTest {};

TEST_P(RealClipboard, CopyGivesTheResultAndOnlyTheDecodersIsMarkedSecret) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    startShown();
    runOn("Dear Ann,\r\nthe key is under the mat.\nBye");
    desktop.realClipboard = true;
    click("bbnCopy");
    EXPECT_EQ(sentence(), "");

    const QList<QByteArray> targets = FromClipboard("TARGETS").split('\n');
    EXPECT_TRUE(targets.contains("UTF8_STRING"));
    EXPECT_EQ(FromClipboard("UTF8_STRING").toStdString(), result());
    const bool decoder = GetParam() == Program::Decoder;
    EXPECT_EQ(targets.contains("x-kde-passwordManagerHint"), decoder);
    if (decoder) {
        EXPECT_EQ(result(), "Dear Ann,\nthe key is under the mat.\nBye");
        EXPECT_EQ(FromClipboard("x-kde-passwordManagerHint"), "secret");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RealClipboard, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
