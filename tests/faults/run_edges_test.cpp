// A run in either program at its edges: clicks that a busy machine hands to it together, and a run
// with nothing to do.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QMouseEvent>
#include <QProgressBar>

#include <functional>

#include "program_test.h"
#include "shell/text/byte_memo.h"

namespace veskarin::testing {
namespace {

class RunEdges : public EachProgramTest {
protected:
    void SetUp() override {
        EachProgramTest::SetUp();
        startShown();
    }
    // Puts clicks on the button into the queue of window messages, where the run's next pacing point
    // finds them all at once.
    void queueClicks(const char* name, int count) {
        QWidget* button = control<QWidget>(name);
        const QPointF centre = QRectF(button->rect()).center();
        for (int i = 0; i < count; ++i) {
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QApplication::postEvent(button, new QMouseEvent(type, centre, button->mapToGlobal(centre),
                                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            }
        }
    }
    // Acts at the run's `pass`-th pacing point (after the 50th byte or group is the first): each pass
    // of the run's message processing fires one zero timer.
    static void atPacingPoint(int pass, const std::function<void()>& act) {
        QTimer::singleShot(0, [pass, act] {
            if (pass > 1) return atPacingPoint(pass - 1, act);
            act();
        });
    }
    std::string memoOfResult() {
        const char* memo = GetParam() == Program::Encoder ? "mmoCode" : "mmoText";
        return control<ByteMemo>(memo)->bytes();
    }
};

TEST_P(RunEdges, StopAndRunInOnePassStopTheRunAndStartNoOther) {
    const std::string text(300, 'a');
    prepareRun(text);
    queueClicks(design().run, 2);  // STOP, then the same button again, which still reads STOP
    click(design().run);

    EXPECT_TRUE(window().state().Cancelled);
    EXPECT_EQ(result(), "");
    EXPECT_EQ(memoOfResult(), "");
    EXPECT_FALSE(enabled("bbnCopy"));
    EXPECT_FALSE(enabled(design().save));
    expectUsable();

    click(design().run);  // the window is idle: the next click runs again, once
    EXPECT_EQ(textOf(result()), text);
    EXPECT_EQ(memoOfResult(), GetParam() == Program::Encoder ? result() : text);
    EXPECT_TRUE(enabled("bbnCopy"));
    EXPECT_TRUE(enabled(design().save));
}

TEST_P(RunEdges, APressAfterTheLastPacingPointIsANewRequestOnceTheRunHasEnded) {
    const std::string text(120, 'a');  // pacing points after the 50th and the 100th
    prepareRun(text);
    atPacingPoint(2, [this] { queueClicks(design().run, 1); });
    click(design().run);
    EXPECT_FALSE(window().state().Cancelled);
    EXPECT_EQ(textOf(result()), text) << "the run went to its end";
    const std::string shown = memoOfResult();

    ASSERT_TRUE(QFile::remove(key));
    QCoreApplication::processEvents();  // the window takes the press in now
    EXPECT_EQ(sentence(), "The key file could not be found.") << "the press asked for a new run";
    EXPECT_EQ(result(), "");
    EXPECT_EQ(memoOfResult(), shown);
    expectUsable();
}

TEST_P(RunEdges, ARunWithNothingToDoLeavesAnEmptyBarNotABusyOne) {
    const char* bar = GetParam() == Program::Encoder ? "prbCoding" : "prbDecoding";
    desktop.clipboard = GetParam() == Program::Encoder ? "" : "0114";  // the decoder's: the header alone
    click("bbnPaste");
    desktop.answer(design().keyDialog, key);
    click(design().browseKey);
    click(design().run);
    EXPECT_EQ(sentence(), "");
    auto* progress = control<QProgressBar>(bar);
    EXPECT_LT(progress->minimum(), progress->maximum()) << "a bar with no range is drawn busy";
    EXPECT_EQ(progress->value(), 0);
}

// The close box of the compact window leaves a quick run going; only Cancel stops it.
TEST_P(RunEdges, TheCloseBoxDuringAQuickRunLetsItFinishAndWrite) {
    const std::string text(300, 'a');
    const QString source = QStringLiteral("letter") + design().inputExtension;
    sandbox.writeBytes(source, inputFor(text));
    desktop.answer(design().keyDialog, key);
    const char* windowName = GetParam() == Program::Encoder ? "frmCoder" : "frmDecoder";
    atPacingPoint(1, [windowName] { liveWindow(windowName)->close(); });
    start({design().verb, source});
    EXPECT_TRUE(window().ended());
    EXPECT_FALSE(window().state().Cancelled);
    EXPECT_EQ(textOf(sandbox.readBytes(QStringLiteral("letter") + design().outputExtension)), text);
}

INSTANTIATE_TEST_SUITE_P(Programs, RunEdges, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
