// A quick run over several files in either program: the key asked for once, each file written
// beside itself, a failure noted and the next file run, the failures listed at the end; a save
// dialog cancelled skips its file, "Cancel" ends the whole run, and a key that cannot be read ends it
// before any file.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <functional>

#include "program_test.h"

namespace veskarin::testing {
namespace {

class QuickBatch : public EachProgramTest {
protected:
    QString target(const QString& name) { return name + design().outputExtension; }
    QString inputName(const QString& name) { return name + design().inputExtension; }
    // Starts the program's quick run on the files, the key dialog answered with the key.
    void runOnEach(const QStringList& files) {
        desktop.answer(design().keyDialog, key);
        start(QStringList{design().verb} + files);
    }
    std::string writtenText(const QString& name) { return textOf(sandbox.readBytes(target(name))); }

    // The windows are handed to the test only once start-up is over; until then, the compact window
    // and its line naming the file are found among the live windows.
    const char* windowName() const { return GetParam() == Program::Encoder ? "frmCoder" : "frmDecoder"; }
    QString liveSourceLine() const { return liveWindow(windowName())->findChild<QLabel*>("Label1")->text(); }
    // Acts at the first pacing point of the second file's run.
    void duringTheSecondRun(const std::function<void()>& act) {
        // Armed once the key dialog is open, the timer waits for the second file's run.
        desktop.whileOpen(design().keyDialog, [this, act] { waitForTheSecondRun(act); });
    }

private:
    void waitForTheSecondRun(const std::function<void()>& act) {
        QTimer::singleShot(0, [this, act] {
            if (liveSourceLine().contains("(2 of 3)")) return act();
            waitForTheSecondRun(act);
        });
    }
};

TEST_P(QuickBatch, EachFileIsWrittenBesideItselfAndAFailureDoesNotStopTheOthers) {
    const QString first = writeInputFile("first", "one");
    const QString third = writeInputFile("docs/third", "three\r\n");
    QString lineWhileTheKeyIsChosen;
    desktop.whileOpen(design().keyDialog, [&] { lineWhileTheKeyIsChosen = liveSourceLine(); });
    runOnEach({first, inputName("gone"), sandbox.path(third)});
    EXPECT_EQ(lineWhileTheKeyIsChosen, QString("Source file: first%1 (1 of 3)").arg(design().inputExtension));
    EXPECT_EQ(desktop.timesRun(design().keyDialog), 1);
    EXPECT_EQ(writtenText("first"), "one");
    EXPECT_EQ(writtenText("docs/third"), "three\n");
    EXPECT_FALSE(sandbox.exists(target("gone")));
    EXPECT_EQ(sentenceShown().toStdString(),
              "gone" + std::string(design().inputExtension) + ": Unable to open the file.");
    EXPECT_EQ(control<QLabel>("Label1")->text(), QString("Source file: third%1 (3 of 3)").arg(design().inputExtension));
    EXPECT_EQ(control<QLabel>("Label2")->text(), "Key file: test.key");
    EXPECT_TRUE(window().state().CloseOnMessageClose);
    EXPECT_FALSE(window().ended());
    messageWindow().close();
    EXPECT_TRUE(window().ended());
}

TEST_P(QuickBatch, EveryFailedFileIsListedOnALineOfItsOwn) {
    const QString unsaved = writeInputFile("unsaved", "a");
    QDir().mkdir(sandbox.path(target("unsaved")));  // the target exists, so the save dialog comes
    desktop.answer(design().saveDialog, sandbox.path("no-folder/" + target("unsaved")));
    const QString good = writeInputFile("good", "b");
    runOnEach({unsaved, inputName("missing"), good});
    EXPECT_EQ(writtenText("good"), "b");
    const QString extension = design().inputExtension;
    EXPECT_EQ(sentenceShown(),
              QString("unsaved%1: Unable to save the file.\nmissing%1: Unable to open the file.").arg(extension));
    auto* text = control<QLabel>("pnlErrorText", &messageWindow());
    EXPECT_GT(messageWindow().height(), 65) << "the window grows to show both lines";
    EXPECT_LE(text->sizeHint().height(), text->height());
    EXPECT_LE(text->sizeHint().width(), text->width());
}

TEST_P(QuickBatch, CancellingTheSaveDialogSkipsThatFileOnly) {
    const QString first = writeInputFile("first", "one");
    const QString exists = writeInputFile("exists", "new");
    sandbox.writeBytes(target("exists"), "old");
    const QString last = writeInputFile("last", "three");
    runOnEach({first, exists, last});  // the save dialog is cancelled
    EXPECT_EQ(desktop.timesRun(design().saveDialog), 1);
    EXPECT_EQ(sandbox.readBytes(target("exists")), "old");
    EXPECT_EQ(writtenText("first"), "one");
    EXPECT_EQ(writtenText("last"), "three");
    EXPECT_FALSE(messageWindow().isVisible()) << messageWindow().sentence().toStdString();
    EXPECT_TRUE(window().ended());
}

// "Cancel" in the second file's run ends the whole run at once. The close box, as with one file,
// does not stop the run under way: that file is finished and written, and the run ends after it.
TEST_P(QuickBatch, CancelOrTheCloseBoxEndsTheWholeRun) {
    const char* windowName = this->windowName();
    const char* cancel = design().cancel;
    const struct {
        const char* what;
        std::function<void()> act;
        bool secondWritten;
    } cases[] = {{"Cancel", [windowName, cancel] { clickInLiveWindow(windowName, cancel); }, false},
                 {"the close box", [windowName] { liveWindow(windowName)->close(); }, true}};
    for (const auto& ending : cases) {
        const QString first = writeInputFile("first", "one");
        const QString second = writeInputFile("second", std::string(2000, 's'));
        const QString third = writeInputFile("third", "three");
        for (const char* name : {"first", "second", "third"}) QFile::remove(sandbox.path(target(name)));
        duringTheSecondRun(ending.act);
        runOnEach({first, second, third});
        EXPECT_EQ(window().state().Cancelled, !ending.secondWritten) << ending.what;
        EXPECT_TRUE(window().ended()) << ending.what;
        EXPECT_EQ(writtenText("first"), "one") << ending.what;
        EXPECT_EQ(sandbox.exists(target("second")), ending.secondWritten) << ending.what;
        if (ending.secondWritten) {
            EXPECT_EQ(writtenText("second"), std::string(2000, 's')) << ending.what;
        }
        EXPECT_FALSE(sandbox.exists(target("third"))) << ending.what;
        EXPECT_FALSE(messageWindow().isVisible()) << ending.what;
    }
}

TEST_P(QuickBatch, AKeyThatCannotBeReadEndsTheRunBeforeAnyFile) {
    const QStringList files = {writeInputFile("first", "one"), writeInputFile("second", "two")};
    sandbox.writeBytes("damaged.key", "0114abc");
    desktop.answer(design().keyDialog, sandbox.path("damaged.key"));
    start(QStringList{design().verb} + files);
    EXPECT_EQ(sentenceShown(), "The key file could not be read correctly.");
    EXPECT_TRUE(window().state().CloseOnMessageClose);
    EXPECT_FALSE(sandbox.exists(target("first")));
    messageWindow().close();
    EXPECT_TRUE(window().ended());

    start(QStringList{design().verb} + files);  // the key dialog is dismissed
    EXPECT_TRUE(window().ended());
    EXPECT_FALSE(messageWindow().isVisible());
    EXPECT_FALSE(sandbox.exists(target("first")));
    EXPECT_FALSE(sandbox.exists(target("second")));
}

TEST_P(QuickBatch, NamesOfWhichNoneIsAFileStartTheNormalWindow) {
    QDir().mkdir(sandbox.path("folder"));
    start({design().verb, inputName("missing"), "folder"});
    EXPECT_FALSE(window().state().QuickMode);
    EXPECT_FALSE(window().ended());
    EXPECT_TRUE(desktop.dialogsRun.empty());
}

// A run that fails on its file (here a key that gives one cell to two symbols, which only the second
// file's code meets) is listed with its reason, and nothing is written beside that file.
using DecoderQuickBatch = ProgramTest;

TEST_F(DecoderQuickBatch, AFileWhoseRunFailsIsListedAndNothingIsWrittenBesideIt) {
    setProgram(Program::Decoder);
    const std::string code = EncodeWithKeyFile(key, "ab");
    std::string keyBytes = sandbox.readBytes("test.key");
    keyBytes.replace(keyBytes.size() - 4, 4, code.substr(8, 4));  // the cell "b" was encoded with
    sandbox.writeBytes("repeated.key", keyBytes);
    sandbox.writeBytes("first.etx", EncodeWithKeyFile(key, "a"));
    sandbox.writeBytes("second.etx", code);
    sandbox.writeBytes("third.etx", EncodeWithKeyFile(key, "c"));
    desktop.answer("dlgLoadKey", sandbox.path("repeated.key"));
    start({"DECODE", "first.etx", "second.etx", "third.etx"});
    EXPECT_EQ(sentenceShown(), "second.etx: Unable to decode. The key file is wrong.");
    EXPECT_FALSE(sandbox.exists("second.txt"));
    EXPECT_EQ(sandbox.readBytes("first.txt"), "a");
    EXPECT_EQ(sandbox.readBytes("third.txt"), "c");
}

INSTANTIATE_TEST_SUITE_P(Programs, QuickBatch, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
