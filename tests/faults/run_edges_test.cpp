// A run in either program at its edges: clicks that a busy machine hands to it together, and a run
// with nothing to do.
#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>

#include "program_test.h"
#include "shell/byte_memo.h"

namespace veskarin::testing {
namespace {

class RunEdges : public ProgramTest, public ::testing::WithParamInterface<Program> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setProgram(GetParam());
        start();
        window().show();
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
    std::string memoOfResult() {
        const char* memo = GetParam() == Program::Encoder ? "mmoCode" : "mmoText";
        return control<ByteMemo>(memo)->bytes();
    }
};

TEST_P(RunEdges, StopAndRunInOnePassStopTheRunAndStartNoOther) {
    const std::string text(300, 'a');
    desktop.clipboard = QString::fromStdString(inputFor(text));
    click("bbnPaste");
    desktop.answer(design().keyDialog, key);
    click(design().browseKey);
    queueClicks(design().run, 2);  // STOP, then the same button again, which still reads STOP
    click(design().run);

    EXPECT_TRUE(window().Cancelled);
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

INSTANTIATE_TEST_SUITE_P(Programs, RunEdges, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
