// The compact window of a quick run in either program: where it opens, its key dialog beside it and
// a long file name in its source line.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "program_test.h"
#include "support/real_file_dialog.h"

namespace veskarin::testing {
namespace {

class QuickLayout : public EachProgramTest {
protected:
    // Starts a quick run on a file of that name; the key dialog is cancelled, after `whileAsked`
    // has looked at the windows.
    void startQuickRun(const QString& name, const std::function<void()>& whileAsked) {
        sandbox.writeBytes(name, inputFor("DearAnn."));
        desktop.whileOpen(design().keyDialog, whileAsked);
        start({design().verb, name});
    }
    // The main window while start-up still runs the quick run.
    const char* mainWindowName() const { return GetParam() == Program::Encoder ? "frmCoder" : "frmDecoder"; }
    QLabel* sourceLine() { return liveWindow(mainWindowName())->findChild<QLabel*>("Label1"); }
};

TEST_P(QuickLayout, WithoutASavedPositionTheCompactWindowIsCentredForItsOwnSize) {
    QRect shown;
    QPoint corner;
    startQuickRun(QString("letter") + design().inputExtension, [&] {
        shown = liveWindow(mainWindowName())->geometry();
        corner = liveWindow(mainWindowName())->pos();
    });
    EXPECT_EQ(shown.size(), QSize(465, 97));
    QRect centred(QPoint(), shown.size());
    centred.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(corner, centred.topLeft());
}

TEST_P(QuickLayout, ASavedPositionPlacesTheCompactWindow) {
    sandbox.writeSettings("120", "80");
    QPoint shown;
    startQuickRun(QString("letter") + design().inputExtension, [&] { shown = liveWindow(mainWindowName())->pos(); });
    EXPECT_EQ(shown, QPoint(120, 80));
}

TEST_P(QuickLayout, TheKeyDialogLeavesTheSourceLineInSight) {
    desktop.realFileDialogs = true;
    RealFileDialogUser user;
    QRect dialogArea;
    QRect sourceArea;
    user.inNextDialog([&](QFileDialog& dialog) {
        dialogArea = dialog.frameGeometry();
        QLabel* label = sourceLine();
        sourceArea = QRect(label->mapToGlobal(QPoint(0, 0)), label->size());
        dialog.reject();
    });
    startQuickRun(QString("letter") + design().inputExtension, [] {});
    ASSERT_FALSE(dialogArea.isEmpty());
    EXPECT_FALSE(dialogArea.intersects(sourceArea)) << "the dialog covers the source line";
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(dialogArea));
}

TEST_P(QuickLayout, ALongNameIsShortenedInItsMiddleBeforeTheLogo) {
    const QString name = QString(100, QLatin1Char('a')) + QStringLiteral("-end") + design().inputExtension;
    QString shown;
    QString tip;
    int right = 0;
    startQuickRun(name, [&] {
        shown = sourceLine()->text();
        tip = sourceLine()->toolTip();
        right = sourceLine()->geometry().right();
    });
    EXPECT_TRUE(shown.startsWith("Source file: aaa")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("-end") + design().inputExtension)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(right, 419) << "runs under the logo";
    EXPECT_EQ(tip, "Source file: " + name);
}

INSTANTIATE_TEST_SUITE_P(Programs, QuickLayout, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
