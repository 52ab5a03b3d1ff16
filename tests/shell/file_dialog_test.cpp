#include "shell/file_dialog.h"

#include "qt_printing.h"
#include "shell/name_filters.h"
#include "support/fake_desktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace veskarin {
namespace {

using testing::FakeDesktop;

TEST(NameFilters, TakeThePatternsAfterTheBarAndMatchEveryFileForStarDotStar) {
    EXPECT_EQ(NameFiltersFromBarForm("Text files (*.txt)|*.txt|All files (*.*)|*.*"),
              (QStringList{"Text files (*.txt)", "All files (*)"}));
    EXPECT_EQ(NameFiltersFromBarForm("Key file|*.key;*.KEY|Encoded (*.etx)|*.etx"),
              (QStringList{"Key file (*.key *.KEY)", "Encoded (*.etx)"}));
    EXPECT_EQ(NameFiltersFromBarForm(""), QStringList{});
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(folder.filePath("letters")));
        startDir = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override { QDir::setCurrent(startDir); }

    QTemporaryDir folder;
    QString startDir;
    FakeDesktop desktop;
    FileDialog dlgSaveCode{"dlgSaveCode", "Save code", "Encoded text (*.etx)|*.etx|All files (*.*)|*.*",
                           "etx", true};
};

TEST_F(FileDialogTest, AsksWithItsDesignAndRemembersWhereTheLastChoiceWas) {
    dlgSaveCode.setInitialDir(folder.path());
    desktop.answer("dlgSaveCode", folder.filePath("letters/ann"));
    EXPECT_EQ(dlgSaveCode.execute(nullptr), folder.filePath("letters/ann.etx"));
    ASSERT_EQ(desktop.dialogsRun.size(), 1u);
    const FileDialogRequest& asked = desktop.dialogsRun[0];
    EXPECT_EQ(asked.objectName, "dlgSaveCode");
    EXPECT_EQ(asked.title, "Save code");
    EXPECT_EQ(asked.filter, "Encoded text (*.etx)|*.etx|All files (*.*)|*.*");
    EXPECT_EQ(asked.defaultExtension, "etx");
    EXPECT_EQ(asked.initialDir, folder.path());
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_TRUE(asked.save);

    EXPECT_EQ(QDir::currentPath(), folder.filePath("letters"));
    dlgSaveCode.reset();
    EXPECT_EQ(dlgSaveCode.initialDir(), folder.filePath("letters"));
}

TEST_F(FileDialogTest, KeepsAnExtensionTheUserGave) {
    desktop.answer("dlgSaveCode", folder.filePath("letters/ann.txt"));
    desktop.answer("dlgSaveCode", folder.filePath("a.b.etx"));
    EXPECT_EQ(dlgSaveCode.execute(nullptr), folder.filePath("letters/ann.txt"));
    EXPECT_EQ(dlgSaveCode.execute(nullptr), folder.filePath("a.b.etx"));
}

TEST_F(FileDialogTest, CancelChangesNothing) {
    dlgSaveCode.setInitialDir("/somewhere");
    desktop.answer("dlgSaveCode", std::nullopt);
    EXPECT_EQ(dlgSaveCode.execute(nullptr), std::nullopt);
    EXPECT_EQ(QDir::currentPath(), folder.path());
    EXPECT_EQ(dlgSaveCode.initialDir(), "/somewhere");
}

// The real dialog, answered by a timer: its settings as designed, and the name it gives back.
class RealFileDialogTest : public FileDialogTest {
protected:
    std::optional<QString> runAnswering(const FileDialogRequest& request,
                                        const std::function<void(QFileDialog&)>& answer) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
        });
        return TheDesktop().runFileDialog(nullptr, request);
    }

    RealFileDialogTest() { InstallDesktop(nullptr); }
};

TEST_F(RealFileDialogTest, SaveDialogAsksBeforeOverwritingAndShowsEveryFile) {
    const FileDialogRequest request{"dlgSaveCode", "Save code",
                                    "Encoded text (*.etx)|*.etx|All files (*.*)|*.*", "etx",
                                    folder.path(), 2, true};
    const auto chosen = runAnswering(request, [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "dlgSaveCode");
        EXPECT_EQ(dialog.windowTitle(), "Save code");
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"Encoded text (*.etx)", "All files (*)"}));
        EXPECT_EQ(dialog.selectedNameFilter(), "All files (*)");
        EXPECT_EQ(dialog.defaultSuffix(), "etx");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_FALSE(dialog.testOption(QFileDialog::ReadOnly));
        EXPECT_EQ(QDir(dialog.directory()), QDir(folder.path()));
        dialog.selectFile(folder.filePath("letter.etx"));
        static_cast<QDialog&>(dialog).accept();  // as the Save button does
    });
    EXPECT_EQ(chosen, folder.filePath("letter.etx"));
}

TEST_F(RealFileDialogTest, OpenDialogWantsAnExistingFileAndCancelGivesNothing) {
    const FileDialogRequest request{"dlgLoadInitial", "Load text",
                                    "Text files (*.txt)|*.txt|All files (*.*)|*.*", "txt",
                                    folder.path(), 1, false};
    const auto chosen = runAnswering(request, [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.selectedNameFilter(), "Text files (*.txt)");
        dialog.reject();
    });
    EXPECT_EQ(chosen, std::nullopt);
}

TEST(RealClipboard, GivesBackTheTextItTook) {
    InstallDesktop(nullptr);
    ASSERT_TRUE(TheDesktop().setClipboardText("caf\u00e9 1234"));
    EXPECT_EQ(TheDesktop().clipboardText(), "caf\u00e9 1234");
}

}  // namespace
}  // namespace veskarin
