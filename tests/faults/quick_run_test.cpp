// A quick run in either program: the compact window, the result written beside the file, the save
// dialog for a target that exists, cancelling, failures that wait beside their message, and no
// settings.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include "program_test.h"

namespace veskarin::testing {
namespace {

// Starts both programs with a verb and a file on the command line and checks how such a run ends.
// A test writes its input into the sandbox, queues the answers for the dialogs it expects, and
// only then starts the program, since the run is over or waiting beside a message when the start
// returns. A dialog without a queued answer counts as cancelled. Afterwards the test reads back
// the output file, the window's state, the message window and the desktop's record of the dialogs
// run.
class QuickRun : public EachProgramTest {
protected:
    QString target(const char* name) { return QString(name) + design().outputExtension; }
    // The hidden message window is part of the check: a failure would keep the program waiting
    // beside its sentence, while a cancelled run ends without one.
    void expectNothingWrittenAndEnded(const QString& file) {
        EXPECT_TRUE(window().ended());
        EXPECT_FALSE(sandbox.exists(file));
        EXPECT_FALSE(messageWindow().isVisible()) << messageWindow().sentence().toStdString();
    }
    // The name under which clickInLiveWindow() finds the main window from a timer, while the run
    // is still in progress.
    const char* mainWindowName() const { return GetParam() == Program::Encoder ? "frmCoder" : "frmDecoder"; }
};

TEST_P(QuickRun, WritesTheResultBesideTheFileAndEnds) {
    const QString file = writeInputFile("letter", "Dear Ann,\r\nsee you at noon.\r\n");
    const std::string settingsBefore = settingsBytes();
    // The verb goes in lower case here, while other tests pass it as design() holds it, so either
    // spelling must start a quick run.
    runQuickly(file, QString::fromLatin1(design().verb).toLower());
    EXPECT_TRUE(window().state().QuickMode);
    EXPECT_TRUE(window().ended());
    // The CR LF pairs of the input are expected back as single line feeds.
    EXPECT_EQ(textOf(sandbox.readBytes(target("letter"))), "Dear Ann,\nsee you at noon.\n");
    // The first dialog of a quick run asks for the key; with no key remembered it opens in the
    // start folder.
    EXPECT_EQ(desktop.dialogsRun.front().initialDir, window().state().StartDir);
    EXPECT_EQ(settingsBytes(), settingsBefore) << "quick mode stores no position";
}

// The window disables Copy and Save for an empty result; a quick run still writes what it made.
TEST_P(QuickRun, AnEmptyResultIsWrittenToo) {
    // An empty text gives an empty code; a code of a byte without a row gives an empty text.
    const QString file = writeInputFile("empty", GetParam() == Program::Encoder ? "" : "\x01");
    runQuickly(file);
    EXPECT_TRUE(window().ended());
    // Existence is asserted first, so that a missing file cannot pass for an empty one.
    ASSERT_TRUE(sandbox.exists(target("empty")));
    EXPECT_EQ(sandbox.readBytes(target("empty")), "");
}

TEST_P(QuickRun, ShowsTheCompactLayout) {
    runQuickly(writeInputFile("letter", "x"));
    EXPECT_EQ(control<QLabel>("Label1")->text(), QString("Source file: letter") + design().inputExtension);
    EXPECT_EQ(control<QLabel>("Label2")->text(), "Key file: test.key");
    EXPECT_EQ(control<QLabel>("Label2")->pos(), QPoint(8, 24));
    // The bar covers y 50 to 58, between the second label at 24 and the Cancel button at 65.
    EXPECT_EQ(control<QWidget>(design().progress)->geometry(), QRect(8, 50, 449, 9));
    EXPECT_EQ(control<QWidget>("imgLogo")->pos(), QPoint(419, 6));
    // isHidden() reads the widget's own flag; isVisible() would also depend on the window still
    // being on screen after the run.
    EXPECT_FALSE(control<QWidget>("imgLogo")->isHidden());
    EXPECT_EQ(control<QWidget>(design().cancel)->pos(), QPoint(381, 65));
    EXPECT_FALSE(control<QWidget>(design().cancel)->isHidden());
    for (const char* name : design().hiddenWhenCompact) EXPECT_TRUE(control<QWidget>(name)->isHidden()) << name;
}

// File managers pass a full path and may start the program in another folder.
TEST_P(QuickRun, AFullPathIntoAnotherFolderRunsOnThatFile) {
    const QString file = writeInputFile("docs/letter", "from docs");
    // A decoy with the same name: a run that dropped the folder from its argument would read this
    // text and write its result here.
    writeInputFile("letter", "the one in the current folder");
    runQuickly(sandbox.path(file));
    EXPECT_EQ(window().state().CommandFile, sandbox.path(file));
    EXPECT_EQ(textOf(sandbox.readBytes(target("docs/letter"))), "from docs");
    EXPECT_FALSE(sandbox.exists(target("letter")));
}

TEST_P(QuickRun, AnExistingTargetIsOfferedTheSaveDialog) {
    const QString file = writeInputFile("letter", "new");
    sandbox.writeBytes(target("letter"), "old");
    desktop.answer(design().saveDialog, sandbox.path(target("elsewhere")));
    runQuickly(file);
    // The save dialog comes after the key dialog, so it is the last one recorded.
    EXPECT_EQ(desktop.dialogsRun.back().title, design().saveDialogTitle);
    EXPECT_EQ(desktop.dialogsRun.back().initialDir, window().state().StartDir);
    EXPECT_EQ(sandbox.readBytes(target("letter")), "old");
    EXPECT_EQ(textOf(sandbox.readBytes(target("elsewhere"))), "new");
    EXPECT_TRUE(window().ended());
}

TEST_P(QuickRun, CancellingADialogEndsWithoutWriting) {
    const QString letter = writeInputFile("letter", "secret");
    // Calls start() directly, because runQuickly() answers the key dialog.
    start({design().verb, letter});  // the key dialog is cancelled
    expectNothingWrittenAndEnded(target("letter"));

    const QString exists = writeInputFile("exists", "secret");
    sandbox.writeBytes(target("exists"), "old");
    runQuickly(exists);  // the save dialog is cancelled
    // The shared check does not fit here: the target existed before the run and must still hold
    // its old bytes.
    EXPECT_TRUE(window().ended());
    EXPECT_EQ(sandbox.readBytes(target("exists")), "old");
    EXPECT_FALSE(messageWindow().isVisible());
}

TEST_P(QuickRun, CancelDuringTheRunEndsWithoutWriting) {
    // The run handles window messages after each 50th byte or group, so 500 bytes give the queued
    // click several chances to land.
    const QString file = writeInputFile("long", std::string(500, 'z'));
    const std::string windowName = mainWindowName();
    const std::string cancel = design().cancel;
    // Queued beforehand, as runQuickly() returns only once the run is over. The names are captured
    // as strings by value, so their characters outlive this statement.
    QTimer::singleShot(0, [windowName, cancel] { clickInLiveWindow(windowName.c_str(), cancel.c_str()); });
    runQuickly(file);
    // Shows that the click landed; otherwise the run would have finished and written its file.
    EXPECT_TRUE(window().state().Cancelled);
    expectNothingWrittenAndEnded(target("long"));
}

TEST_P(QuickRun, KeyFailuresLeaveTheirMessageAndClosingItEnds) {
    const QString file = writeInputFile("letter", "text");
    sandbox.writeBytes("damaged.key", "0114abc");
    const std::pair<const char*, const char*> cases[] = {
        {"missing.key", "The key file could not be found."},
        {"damaged.key", "The key file could not be read correctly."},
    };
    // Each round starts the program anew with one bad key: one file is never made, the other
    // exists but holds no readable key. The loop's sentence hides the fixture's sentence() method,
    // hence sentenceShown() for the actual text.
    for (const auto& [keyFile, sentence] : cases) {
        desktop.answer(design().keyDialog, sandbox.path(keyFile));
        start({design().verb, file});
        EXPECT_EQ(sentenceShown(), sentence) << keyFile;
        EXPECT_TRUE(window().state().CloseOnMessageClose) << keyFile;
        // Checked before the message is closed: the program has to wait for the user, and only the
        // closing ends it.
        EXPECT_FALSE(window().ended()) << keyFile;
        EXPECT_FALSE(sandbox.exists(target("letter"))) << keyFile;
        messageWindow().close();
        EXPECT_TRUE(window().ended()) << keyFile;
    }
}

TEST_P(QuickRun, AResultThatCannotBeSavedLeavesTheMessage) {
    const QString file = writeInputFile("letter", "text");
    QDir().mkdir(sandbox.path(target("letter")));  // the target exists, so the save dialog comes
    // The chosen path lies in a folder that does not exist, so the save itself fails after the
    // dialog was answered.
    desktop.answer(design().saveDialog, sandbox.path("no-folder/" + target("letter")));
    runQuickly(file);
    EXPECT_EQ(sentenceShown(), "Unable to save the file.");
    EXPECT_TRUE(window().state().CloseOnMessageClose);
    click("BitBtn1", &messageWindow());
    EXPECT_TRUE(window().ended());
}

TEST_P(QuickRun, WithoutSettingsTheMessageStaysAndNothingIsRun) {
    const QString file = writeInputFile("letter", "text");
    sandbox.removeSettings();
    runQuickly(file);
    EXPECT_EQ(sentenceShown(), "The application has not been installed properly.");
    // The missing settings stop the run before the key dialog, although runQuickly() had an answer
    // ready for it.
    EXPECT_TRUE(desktop.dialogsRun.empty());
    EXPECT_FALSE(window().isEnabled());
    EXPECT_FALSE(window().ended());
    messageWindow().close();
    EXPECT_TRUE(window().ended());
    EXPECT_FALSE(sandbox.exists(target("letter")));
}

TEST_P(QuickRun, CommandLinesThatNameNothingUsableStartTheNormalWindow) {
    QDir().mkdir(sandbox.path("folder"));
    const QString verb = design().verb;
    const QString missing = QString("missing") + design().inputExtension;
    // In turn: the verb alone, with a missing file, with a folder, with a wildcard that matches
    // nothing, then the missing file and the folder without a verb.
    const QStringList lines[] = {{verb},    {verb, missing}, {verb, "folder"}, {verb.toLower(), "*.none"},
                                 {missing}, {"folder"}};
    for (const QStringList& arguments : lines) {
        start(arguments);
        EXPECT_FALSE(window().state().QuickMode) << arguments.join(' ').toStdString();
        EXPECT_FALSE(window().state().OpenFileMode) << arguments.join(' ').toStdString();
        EXPECT_FALSE(window().ended());
        EXPECT_FALSE(messageWindow().isVisible());
        // The unusable name is not an error: no message appears and the input stays empty.
        EXPECT_EQ(input(), "");
    }
    EXPECT_TRUE(desktop.dialogsRun.empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, QuickRun, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
