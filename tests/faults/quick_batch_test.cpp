// A quick run over several files in either program: the key asked for once, each file written
// beside itself, a failure noted and the next file run; at the end, however the run ends, an account
// of every file that was not written and why. A save dialog cancelled skips its file, "Cancel" ends
// the whole run, and a key that cannot be read ends it before any file.
#include <QAbstractItemView>
#include <QAction>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <functional>

#include "program_test.h"
#include "shell/files/file_names.h"
#include "shell/qt_printing.h"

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
    // Acts at the first pacing point of the second file's run, once its progress shows.
    void duringTheSecondRun(const std::function<void()>& act) {
        // Armed once the key dialog is open, the timer waits for the second file's run.
        desktop.whileOpen(design().keyDialog, [this, act] { waitForTheSecondRun(act); });
    }

private:
    void waitForTheSecondRun(const std::function<void()>& act) {
        QTimer::singleShot(0, [this, act] {
            auto* progress = liveWindow(windowName())->findChild<QProgressBar*>(design().progress);
            if (liveSourceLine().contains("(2 of 3)") && progress->value() > 0) return act();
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
    EXPECT_EQ(accountRead(), QStringList{inputName("gone") + ": Unable to open the file."});
    EXPECT_FALSE(messageWindow().isVisible());
    EXPECT_EQ(control<QLabel>("Label1")->text(), QString("Source file: third%1 (3 of 3)").arg(design().inputExtension));
    EXPECT_EQ(control<QLabel>("Label2")->text(), "Key file: test.key");
    closeAccountAndExpectTheEnd();
}

TEST_P(QuickBatch, EveryFailedFileIsListedOnALineOfItsOwn) {
    const QString unsaved = writeInputFile("unsaved", "a");
    QDir().mkdir(sandbox.path(target("unsaved")));  // the target exists, so the save dialog comes
    desktop.answer(design().saveDialog, sandbox.path("no-folder/" + target("unsaved")));
    const QString good = writeInputFile("good", "b");
    runOnEach({unsaved, inputName("missing"), good});
    EXPECT_EQ(writtenText("good"), "b");
    EXPECT_EQ(accountRead(), QStringList({inputName("unsaved") + ": Unable to save the file.",
                                          inputName("missing") + ": Unable to open the file."}));
    closeAccountAndExpectTheEnd();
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
    EXPECT_EQ(accountRead(), QStringList{inputName("exists") + ": skipped: not saved"});
    closeAccountAndExpectTheEnd();
}

// "Cancel" in the second file's run ends the whole run at once. The close box, as with one file,
// does not stop the run under way: that file is finished and written, and the run ends after it.
// Either way the account names the file that failed before, and every file not written.
TEST_P(QuickBatch, CancelOrTheCloseBoxEndsTheWholeRunWithItsAccount) {
    const char* windowName = this->windowName();
    const char* cancel = design().cancel;
    const struct {
        const char* what;
        std::function<void()> act;
        bool secondWritten;
    } cases[] = {{"Cancel", [windowName, cancel] { clickInLiveWindow(windowName, cancel); }, false},
                 {"the close box", [windowName] { liveWindow(windowName)->close(); }, true}};
    for (const auto& ending : cases) {
        const QString second = writeInputFile("second", std::string(2000, 's'));
        const QString third = writeInputFile("third", "three");
        for (const char* name : {"second", "third"}) QFile::remove(sandbox.path(target(name)));
        duringTheSecondRun(ending.act);
        runOnEach({inputName("gone"), second, third});
        EXPECT_EQ(window().state().Cancelled, !ending.secondWritten) << ending.what;
        EXPECT_EQ(sandbox.exists(target("second")), ending.secondWritten) << ending.what;
        if (ending.secondWritten) {
            EXPECT_EQ(writtenText("second"), std::string(2000, 's')) << ending.what;
        }
        EXPECT_FALSE(sandbox.exists(target("third"))) << ending.what;
        EXPECT_FALSE(messageWindow().isVisible()) << ending.what;
        QStringList expected{inputName("gone") + ": Unable to open the file."};
        if (!ending.secondWritten) expected << inputName("second") + ": cancelled: not saved";
        expected << inputName("third") + ": not started";
        EXPECT_EQ(accountRead(), expected) << ending.what;
        closeAccountAndExpectTheEnd();
    }
}

// Between two files the window takes its events: the line names each file as it comes, and "Cancel"
// acts before the next file starts, however short the files are.
TEST_P(QuickBatch, TheWindowAnswersBetweenShortFiles) {
    QStringList files;
    for (int i = 0; i < 1000; ++i) files << writeInputFile(QStringLiteral("small%1").arg(i, 4, 10, QChar('0')), "x");
    QStringList linesSeen;
    const std::function<void()> watch = [&] {
        const QString line = liveSourceLine();
        if (linesSeen.isEmpty() || linesSeen.last() != line) linesSeen << line;
        if (line.contains("(4 of 1000)")) return clickInLiveWindow(windowName(), design().cancel);
        QTimer::singleShot(0, watch);
    };
    desktop.whileOpen(design().keyDialog, [&] { QTimer::singleShot(0, watch); });
    runOnEach(files);
    int written = 0;
    for (int i = 0; i < 1000; ++i)
        written += sandbox.exists(target(QStringLiteral("small%1").arg(i, 4, 10, QChar('0'))));
    EXPECT_EQ(written, 3);
    EXPECT_TRUE(linesSeen.contains(QString("Source file: small0001%1 (2 of 1000)").arg(design().inputExtension)));
    const QStringList account = accountRead();
    ASSERT_EQ(account.size(), 997);
    EXPECT_EQ(account.first(), inputName("small0003") + ": not started");
    closeAccountAndExpectTheEnd();
}

// Sixty failures on an 800 by 600 screen: the account stays within the screen's free area, with its
// Close button on it, and scrolls. Names that share a file name carry enough of their folder to be
// told apart, and a long name is shown whole; the lines can be selected and copied.
TEST_P(QuickBatch, TheAccountCanBeReadWholeWhateverItsLength) {
    const QString longName = QString(120 - QString(design().inputExtension).size(), QChar('n'));
    // Two files of one name, each written where a folder stands in the way.
    QStringList files;
    for (const char* folder : {"a", "b"}) {
        files << writeInputFile(QString(folder) + "/notes", "one");
        QDir().mkpath(sandbox.path(target(QString(folder) + "/notes")));
    }
    for (int i = 0; i < 2; ++i) desktop.answer(design().saveDialog, sandbox.path("no-folder/out"));
    files << inputName(longName);
    for (int i = 0; i < 57; ++i) files << inputName(QStringLiteral("missing%1").arg(i));
    runOnEach(files);
    QWidget* account = accountWindow();
    ASSERT_NE(account, nullptr);
    const QStringList lines = accountRead();
    ASSERT_EQ(lines.size(), 60);
    EXPECT_EQ(lines[0], "a/notes" + QString(design().inputExtension) + ": Unable to save the file.");
    EXPECT_EQ(lines[1], "b/notes" + QString(design().inputExtension) + ": Unable to save the file.");
    EXPECT_EQ(lines[2], inputName(longName) + ": Unable to open the file.");

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(account->frameGeometry())) << "the account within the screen";
    auto* close = account->findChild<QWidget*>("bbnClose");
    EXPECT_TRUE(screen.contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size()))) << "Close on the screen";
    auto* list = account->findChild<QListWidget*>("lstAccount");
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "sixty lines scroll";
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone) << "a long name is shown whole";
    EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(),
              list->fontMetrics().horizontalAdvance(lines[2]))
        << "the longest line scrolls into sight whole";

    auto* copy = list->findChild<QAction*>("actCopy");
    EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_TRUE(list->actions().contains(copy)) << "in the list's context menu";
    list->item(1)->setSelected(true);
    list->item(0)->setSelected(true);
    copy->trigger();
    EXPECT_EQ(desktop.clipboard, lines[0] + "\n" + lines[1]);
    list->clearSelection();
    copy->trigger();
    EXPECT_EQ(desktop.clipboard, lines.join("\n")) << "with nothing selected, the whole account";
    closeAccountAndExpectTheEnd();
}

// A name holding a line break, a tab, a character that turns the text's direction or a byte that is
// not UTF-8 is shown whole and on one line, escaped: in the compact window and in the account, whose
// Copy gives one line for each file.
TEST_P(QuickBatch, EveryNameIsShownOnALineOfItsOwn) {
    const QString broken = writeInputFile("a\nb", "one");
    QString lineWhileTheKeyIsChosen;
    desktop.whileOpen(design().keyDialog, [&] { lineWhileTheKeyIsChosen = liveSourceLine(); });
    runOnEach({broken, inputName("tab\there"), inputName("rtl\u202Eexe"), inputName(NameFromLocal("caf\xc3\xa9\xff"))});
    EXPECT_EQ(lineWhileTheKeyIsChosen, "Source file: " + inputName("a\\nb") + " (1 of 4)");
    EXPECT_EQ(writtenText("a\nb"), "one");
    const QStringList lines = accountRead();
    EXPECT_EQ(lines, QStringList({inputName("tab\\there") + ": Unable to open the file.",
                                  inputName("rtl\\xE2\\x80\\xAEexe") + ": Unable to open the file.",
                                  inputName(QString::fromUtf8("caf\u00e9\\xFF")) + ": Unable to open the file."}));
    auto* list = accountWindow()->findChild<QListWidget*>("lstAccount");
    list->findChild<QAction*>("actCopy")->trigger();
    EXPECT_EQ(desktop.clipboard->split('\n'), lines);
    closeAccountAndExpectTheEnd();
}

// One file is a run of one: its failure shows in the designed message window, not in an account.
TEST_P(QuickBatch, OneFileKeepsTheMessageWindow) {
    const QString name = QString(120, QChar('n'));
    QDir().mkdir(sandbox.path(target(name)));  // the target exists, so the save dialog comes
    desktop.answer(design().saveDialog, sandbox.path("no-folder/out"));
    runOnEach({writeInputFile(name, "one")});
    EXPECT_EQ(sentenceShown(), "Unable to save the file.");
    EXPECT_EQ(accountWindow(), nullptr);
    EXPECT_EQ(messageWindow().size(), QSize(489, 65));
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
    EXPECT_EQ(accountRead(), QStringList{"second.etx: Unable to decode. The key file is wrong."});
    EXPECT_FALSE(sandbox.exists("second.txt"));
    EXPECT_EQ(sandbox.readBytes("first.txt"), "a");
    EXPECT_EQ(sandbox.readBytes("third.txt"), "c");
}

INSTANTIATE_TEST_SUITE_P(Programs, QuickBatch, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
