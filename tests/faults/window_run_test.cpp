// A run in either program's window: STOP at the pacing points, the window's state during the run and
// after it, a run too short to stop, and a key that cannot be read.
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include "program_test.h"
#include "shell/text/byte_memo.h"

namespace veskarin::testing {
namespace {

class WindowRun : public EachProgramTest {
protected:
    void SetUp() override {
        EachProgramTest::SetUp();
        startShown();
    }
    // Clicks STOP at the run's `pass`-th pacing point (after the 50th byte or group is the first),
    // remembering what the window looked like then.
    void stopAtPacingPoint(int pass) {
        QTimer::singleShot(0, &window(), [this, pass] { reachPacingPoint(pass); });
    }
    void reachPacingPoint(int pass) {
        if (pass > 1) {
            QTimer::singleShot(0, &window(), [this, pass] { reachPacingPoint(pass - 1); });
            return;
        }
        progressAtStop = control<QProgressBar>(design().progress)->value();
        captionDuringRun = control<QAbstractButton>(design().run)->text();
        for (const char* name : design().disabledDuringRun) {
            if (enabled(name)) enabledDuringRun.push_back(name);
        }
        keyEditEnabledDuringRun = enabled("edtKeyFile");
        inputEditableDuringRun = !control<ByteMemo>(design().inputMemo)->isReadOnly();
        click(design().run);
    }
    std::string resultShown() { return control<ByteMemo>(design().resultMemo)->bytes(); }

    int progressAtStop = -1;
    QString captionDuringRun;
    std::vector<std::string> enabledDuringRun;
    bool keyEditEnabledDuringRun = false;
    bool inputEditableDuringRun = false;
};

TEST_P(WindowRun, StopAtTheFirstPacingPointEndsTheRunAndRestoresTheWindow) {
    runOn(std::string(120, 's'));  // a first run, so Copy and Save are enabled when the next begins
    const std::string shownBefore = resultShown();
    stopAtPacingPoint(1);
    click(design().run);
    EXPECT_EQ(progressAtStop, 50);
    EXPECT_EQ(captionDuringRun, "STOP");
    EXPECT_TRUE(enabledDuringRun.empty()) << enabledDuringRun.front();
    EXPECT_TRUE(keyEditEnabledDuringRun);
    EXPECT_EQ(inputEditableDuringRun, GetParam() == Program::Encoder) << "the decoder's code is never typed in";

    EXPECT_TRUE(window().state().Cancelled);
    EXPECT_EQ(result(), "");
    EXPECT_EQ(resultShown(), shownBefore);
    EXPECT_EQ(control<QAbstractButton>(design().run)->text(), design().runCaption);
    EXPECT_EQ(control<QProgressBar>(design().progress)->value(), 0);
    // Copy and Save would give the emptied final output in place of the one still shown.
    for (const char* name : design().disabledDuringRun) {
        const bool givesResult = name == std::string("bbnCopy") || name == std::string(design().save);
        EXPECT_EQ(enabled(name), !givesResult) << name;
    }
}

TEST_P(WindowRun, StopIsSeenAtTheSecondPacingPoint) {
    prepareRun(std::string(120, 's'));
    stopAtPacingPoint(2);
    click(design().run);
    EXPECT_EQ(progressAtStop, 100);
    EXPECT_TRUE(window().state().Cancelled);
    EXPECT_FALSE(enabled("bbnCopy")) << "Copy was not enabled when the run began";
    EXPECT_FALSE(enabled(design().save)) << "Save was not enabled when the run began";
}

TEST_P(WindowRun, ARunOfFewerThanFiftyStepsCannotBeStopped) {
    const std::string text(49, 'n');
    prepareRun(text);
    stopAtPacingPoint(1);
    click(design().run);
    EXPECT_EQ(progressAtStop, -1);
    EXPECT_FALSE(window().state().Cancelled);
    EXPECT_EQ(textOf(result()), text);
}

TEST_P(WindowRun, AKeyThatCannotBeReadStopsTheRequest) {
    prepareRun("text");
    sandbox.writeBytes("damaged.key", "01x4");
    sandbox.writeBytes("code.etx", "0114123");
    const std::pair<QString, const char*> cases[] = {
        {QString(), "The key file could not be found."},
        {sandbox.path("missing.key"), "The key file could not be found."},
        {sandbox.path("damaged.key"), "The key file could not be read correctly."},
        {sandbox.path("code.etx"), "The key file could not be read correctly."},
    };
    for (const auto& [keyFile, sentence] : cases) {
        control<QLineEdit>("edtKeyFile")->setText(keyFile);
        click(design().run);
        EXPECT_EQ(sentenceShown(), sentence) << keyFile.toStdString();
        EXPECT_EQ(control<QAbstractButton>(design().run)->text(), design().runCaption);
        EXPECT_EQ(result(), "");
        EXPECT_FALSE(window().state().Running);
    }
}

// A request that ends before its run has emptied the final output as well: Copy and Save follow it.
TEST_P(WindowRun, ARequestThatEndsBeforeItsRunDisablesCopyAndSave) {
    sandbox.writeBytes("damaged.key", "01x4");
    for (const QString& keyFile : {QString(), sandbox.path("missing.key"), sandbox.path("damaged.key")}) {
        runOn("first");
        ASSERT_TRUE(enabled("bbnCopy"));
        const std::string shownBefore = resultShown();
        control<QLineEdit>("edtKeyFile")->setText(keyFile);
        click(design().run);
        EXPECT_EQ(result(), "");
        EXPECT_EQ(resultShown(), shownBefore) << "the memo stays as it was";
        EXPECT_FALSE(enabled("bbnCopy")) << keyFile.toStdString();
        EXPECT_FALSE(enabled(design().save)) << keyFile.toStdString();
        messageWindow().close();
    }
}

TEST_P(WindowRun, AfterAStopCopyAndSaveGiveNothingEmpty) {
    runOn(std::string(120, 's'));
    sandbox.writeBytes("kept.out", "kept");
    stopAtPacingPoint(1);
    click(design().run);
    desktop.clipboard = QStringLiteral("before");
    desktop.answer(design().saveDialog, sandbox.path("kept.out"));
    click("bbnCopy");
    click(design().save);
    EXPECT_EQ(desktop.clipboard, QStringLiteral("before"));
    EXPECT_EQ(sandbox.readBytes("kept.out"), "kept");

    click(design().run);  // a whole run gives them back
    EXPECT_TRUE(enabled("bbnCopy"));
    EXPECT_TRUE(enabled(design().save));
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowRun, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
