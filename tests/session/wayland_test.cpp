// Both programs as native clients of a Wayland compositor: one run, the About window opened and
// closed, the program closed. The compositor places the windows, so the position in the settings
// file stays as it was.
#include <QDialog>
#include <QPushButton>

#include "faults/program_test.h"

namespace veskarin::testing {
namespace {

class OnWayland : public EachProgramTest {};

TEST_P(OnWayland, RunsShowsAboutAndClosesLeavingTheSettingsAsTheyWere) {
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    sandbox.writeSettings(QStringLiteral("300"), QStringLiteral("120"));
    const std::string settings = settingsBytes();
    startShown();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));

    runOn("Dear Ann,\nthe key is under the mat.");
    EXPECT_EQ(textOf(result()), "Dear Ann,\nthe key is under the mat.");
    EXPECT_EQ(sentence(), "");

    click("spbC");
    auto* about = qobject_cast<QDialog*>(liveWindow("frmC"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
    click("bbnClose", about);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about->isVisible(); }));

    EXPECT_TRUE(window().close());
    EXPECT_EQ(settingsBytes(), settings);
}

INSTANTIATE_TEST_SUITE_P(Programs, OnWayland, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
