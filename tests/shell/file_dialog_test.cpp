/*
 * Tests file choosing on two levels. The first fixture puts a fake desktop behind FileDialog and
 * checks what request it sends, how it remembers folders and what a cancel leaves alone. The
 * second removes the fake and drives the real QFileDialog with a scripted user, checking its
 * setup, the names it returns and the questions it asks. Both work in a temporary folder that is
 * also the current directory, as a choice made in FileDialog moves the current directory of the
 * whole process.
 */
#include "shell/desktop/file_dialog.h"

#include "qt_printing.h"
#include "shell/desktop/desktop.h"
#include "shell/files/file_names.h"
#include "support/fake_desktop.h"
#include "support/real_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace veskarin {
namespace {

using testing::FakeDesktop;
using testing::RealFileDialogUser;

TEST(NameFilters, TakeThePatternsAfterTheBarAndMatchEveryFileForStarDotStar) {
    // The patterns come from the part after the bar, and *.* turns into * because Qt would match
    // *.* only against names that contain a dot.
    EXPECT_EQ(NameFiltersFromBarForm("Text files (*.txt)|*.txt|All files (*.*)|*.*"),
              (QStringList{"Text files (*.txt)", "All files (*)"}));
    // A label without patterns gets them added in brackets, with the semicolons turned into the
    // spaces that Qt expects between patterns.
    EXPECT_EQ(NameFiltersFromBarForm("Key file|*.key;*.KEY|Encoded (*.etx)|*.etx"),
              (QStringList{"Key file (*.key *.KEY)", "Encoded (*.etx)"}));
    EXPECT_EQ(NameFiltersFromBarForm(""), QStringList{});
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(folder.filePath("letters")));
        // Kept so that TearDown can put the process back, or later tests would run in a folder
        // that is about to be deleted.
        originalDir = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override { QDir::setCurrent(originalDir); }

    QTemporaryDir folder;
    QString originalDir;
    FakeDesktop desktop;
    FileDialog dlgSaveCode{"dlgSaveCode", "Save code", "Encoded text (*.etx)|*.etx|All files (*.*)|*.*", "etx", true};
};

TEST_F(FileDialogTest, AsksWithItsDesignAndRemembersWhereTheLastChoiceWas) {
    dlgSaveCode.setInitialDir(folder.path());
    desktop.answer("dlgSaveCode", folder.filePath("letters/ann"));
    // The name has no extension and gets none here, although the dialog's default is etx.
    EXPECT_EQ(dlgSaveCode.execute(nullptr), folder.filePath("letters/ann")) << "the dialog's answer, as it is";
    ASSERT_EQ(desktop.dialogsRun.size(), 1u);
    const FileDialogRequest& asked = desktop.dialogsRun[0];
    EXPECT_EQ(asked.objectName, "dlgSaveCode");
    EXPECT_EQ(asked.title, "Save code");
    EXPECT_EQ(asked.filter, "Encoded text (*.etx)|*.etx|All files (*.*)|*.*");
    EXPECT_EQ(asked.defaultExtension, "etx");
    EXPECT_EQ(asked.initialDir, folder.path());
    // The index counts from 1, so this is the first filter, the encoded texts.
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_TRUE(asked.save);

    // A successful choice moves the current directory to the folder of the chosen file.
    EXPECT_EQ(QDir::currentPath(), folder.filePath("letters"));
    dlgSaveCode.reset();
    // After the reset the dialog starts where the last choice was, in letters, and no longer in
    // the folder set at the top.
    EXPECT_EQ(dlgSaveCode.initialDir(), folder.filePath("letters"));
}

// A file offered once: the dialog opens in its folder with it selected, and the reset forgets it.
TEST_F(FileDialogTest, ASelectedFileIsOfferedOnceInItsFolder) {
    dlgSaveCode.setInitialDir(folder.path());
    dlgSaveCode.selectFile(folder.filePath("letters/ann.etx"));
    dlgSaveCode.execute(nullptr);
    dlgSaveCode.reset();
    dlgSaveCode.execute(nullptr);
    ASSERT_EQ(desktop.dialogsRun.size(), 2u);
    // The folder of the selected file takes precedence over the initial folder set before it.
    EXPECT_EQ(desktop.dialogsRun[0].initialDir, folder.filePath("letters"));
    EXPECT_EQ(desktop.dialogsRun[0].selectedFile, folder.filePath("letters/ann.etx"));
    EXPECT_EQ(desktop.dialogsRun[1].initialDir, folder.path());
    EXPECT_EQ(desktop.dialogsRun[1].selectedFile, "");
}

TEST_F(FileDialogTest, DefaultExtensionGoesOnlyToANameWithoutOneThatDoesNotExist) {
    for (const char* name : {"mykey", "README", "letters"}) {
        // Creates the two names as empty files; letters is already there as a folder from SetUp.
        // All three exist, so none of them may get an extension.
        if (QString(name) != "letters") QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    }
    // The dot in this folder's name must not pass for an extension of the file inside it:
    // my.letters/fresh still becomes my.letters/fresh.etx.
    ASSERT_TRUE(QDir().mkpath(folder.filePath("my.letters")));
    struct Case {
        const char* chosen;
        const char* extension;
        const char* taken;
    };
    // A name is extended only if nothing by that name exists, it has no extension yet and there is
    // a default to add. So fresh becomes fresh.etx, while a.b keeps its b and an empty default
    // leaves fresh alone.
    for (const Case& c :
         {Case{"mykey", "key", "mykey"}, Case{"README", "txt", "README"}, Case{"letters", "etx", "letters"},
          Case{"fresh", "etx", "fresh.etx"}, Case{"ann.txt", "etx", "ann.txt"}, Case{"a.b", "etx", "a.b"},
          Case{"fresh", "", "fresh"}, Case{"my.letters/fresh", "etx", "my.letters/fresh.etx"}}) {
        EXPECT_EQ(NameWithDefaultExtension(folder.filePath(c.chosen), c.extension), folder.filePath(c.taken))
            << c.chosen;
    }
}

TEST_F(FileDialogTest, CancelChangesNothing) {
    dlgSaveCode.setInitialDir("/somewhere");
    desktop.answer("dlgSaveCode", std::nullopt);
    EXPECT_EQ(dlgSaveCode.execute(nullptr), std::nullopt);
    EXPECT_EQ(QDir::currentPath(), folder.path());
    // The initial folder stays as set, even though no such folder needs to exist.
    EXPECT_EQ(dlgSaveCode.initialDir(), "/somewhere");
}

// Qt's own dialog, driven as a user drives it: what it is set up with, and the file it gives back.
class RealFileDialogTest : public FileDialogTest {
protected:
    // Base members are constructed first, so the fake is already in place here and this call takes
    // it out again. TheDesktop() then gives the real one.
    RealFileDialogTest() { InstallDesktop(nullptr); }

    void createFile(const QString& name) {
        QFile file(folder.filePath(name));
        // A failed assertion returns from this helper only, not from the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::optional<QString> run(bool save, const std::function<void(QFileDialog&)>& act) {
        user.questions.clear();
        // The action has to be handed over before the dialog runs, because runFileDialog does not
        // return until the dialog has been closed. The questions are cleared first so that each
        // run is judged by its own.
        user.inNextDialog(act);
        const FileDialogRequest request{
            "dlgKey", "Choose", "Key files (*.key)|*.key|All files (*.*)|*.*", "key", folder.path(), 1, save, {}, {}};
        return TheDesktop().runFileDialog(nullptr, request);
    }
    static std::function<void(QFileDialog&)> typed(const char* name) {
        return [name](QFileDialog& dialog) { RealFileDialogUser::typeName(dialog, name); };
    }
    static std::function<void(QFileDialog&)> pickedWithAllFiles(const char* name) {
        return [name](QFileDialog& dialog) {
            // This index counts from 0, so 1 is the filter for all files. Under *.key the list
            // would not show a name without that extension.
            RealFileDialogUser::chooseFilter(dialog, 1);
            RealFileDialogUser::pickFromList(dialog, name);
        };
    }
    RealFileDialogUser user;
};

TEST_F(RealFileDialogTest, SaveDialogIsSetUpAsDesignedAndCancelGivesNothing) {
    const FileDialogRequest request{"dlgSaveCode",
                                    "Save code",
                                    "Encoded text (*.etx)|*.etx|All files (*.*)|*.*",
                                    "etx",
                                    folder.path(),
                                    2,
                                    true,
                                    {},
                                    {}};
    // The checks run while the dialog is open, and the reject at their end closes it; without it
    // the call below would keep waiting.
    user.inNextDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "dlgSaveCode");
        EXPECT_EQ(dialog.windowTitle(), "Save code");
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"Encoded text (*.etx)", "All files (*)"}));
        // The request counts its filters from 1, so its 2 selects the second one, for all files.
        EXPECT_EQ(dialog.selectedNameFilter(), "All files (*)");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontUseNativeDialog)) << "the desktop's own where it has one";
        // Every dialog asks about the name it returns, as it does by default.
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_FALSE(dialog.testOption(QFileDialog::ReadOnly));
        EXPECT_EQ(QDir(dialog.directory()), QDir(folder.path()));
        dialog.reject();
    });
    EXPECT_EQ(TheDesktop().runFileDialog(nullptr, request), std::nullopt);
}

TEST_F(RealFileDialogTest, OpenDialogTakesAnExistingNameAsItIsAndAddsTheExtensionToANewOne) {
    createFile("mykey");
    createFile("mykey.key");  // another key, which must not be taken for "mykey"
    createFile("notes.key");
    EXPECT_EQ(run(false,
                  [](QFileDialog& dialog) {
                      EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
                      EXPECT_EQ(dialog.selectedNameFilter(), "Key files (*.key)");
                      pickedWithAllFiles("mykey")(dialog);
                  }),
              folder.filePath("mykey"));
    // The typed name exists as it stands, so it wins over mykey.key, even with the key filter
    // selected.
    EXPECT_EQ(run(false, typed("mykey")), folder.filePath("mykey"));
    // No file is called notes, so the default extension is added and notes.key is found.
    EXPECT_EQ(run(false, typed("notes")), folder.filePath("notes.key"));
    EXPECT_EQ(user.questions, QStringList{});

    EXPECT_EQ(run(false, typed("none")), std::nullopt);
    // The message names none.key, the name after the extension was added, and the dialog gives no
    // file back.
    EXPECT_EQ(user.questions, QStringList{"none.key\nFile not found.\nPlease verify the correct file name was given."});
}

TEST_F(RealFileDialogTest, SaveDialogAsksAboutTheVeryFileItGives) {
    // Both out and out.key exist, so a question about the wrong one of them would show up: the
    // user would agree to replace one file and lose the other.
    createFile("out");
    createFile("out.key");
    createFile("notes.key");
    struct Case {
        std::function<void(QFileDialog&)> act;
        const char* given;
        QStringList asked;
    };
    // The question must name the file that is returned. Typing notes leads to notes.key and a
    // question about notes.key; fresh leads to fresh.key, which does not exist, so nothing is
    // asked.
    const Case cases[] = {
        {typed("out"), "out", {"out already exists.\nDo you want to replace it?"}},
        {pickedWithAllFiles("out"), "out", {"out already exists.\nDo you want to replace it?"}},
        {typed("notes"), "notes.key", {"notes.key already exists.\nDo you want to replace it?"}},
        {typed("fresh"), "fresh.key", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(true, c.act), folder.filePath(c.given));
        EXPECT_EQ(user.questions, c.asked) << c.given;
    }
}

TEST(RealClipboard, GivesBackTheTextItTook) {
    InstallDesktop(nullptr);
    // The accented letter makes the round trip cover text beyond ASCII.
    ASSERT_TRUE(TheDesktop().setClipboardText("caf\u00e9 1234"));
    EXPECT_EQ(TheDesktop().clipboardText(), "caf\u00e9 1234");
}

}  // namespace
}  // namespace veskarin
