// The key file used last: both programs start with it in the key file edit, and a quick run's key
// dialog opens on it. It is remembered after a key loads or is created, in a small file of its own
// shared by both programs; whatever goes wrong with that file, nothing is said.
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "imposed_fault.h"
#include "program_test.h"
#include "shell/files/file_names.h"
#include "support/real_file_dialog.h"
#include "test_support.h"

namespace veskarin::testing {
namespace {

namespace fs = std::filesystem;

class RememberedKey : public EachProgramTest {
protected:
    void SetUp() override {
        EachProgramTest::SetUp();
        key = sandbox.makeKey(QStringLiteral("keys/mine.key"));
    }
    // Qt cannot remove what it cannot name: the sandbox goes with its names' bytes.
    void TearDown() override { fs::remove_all(sandbox.nativePath(QString())); }

    void writeStateFile(const std::string& bytes) const {
        fs::create_directories(fs::path(sandbox.lastKeyFile()).parent_path());
        WriteFile(sandbox.lastKeyFile(), bytes);
    }
    void remember(const QString& keyFile) const { writeStateFile(LocalPath(keyFile) + "\n"); }
    std::optional<std::string> stateFile() const {
        if (!fs::exists(sandbox.lastKeyFile())) return std::nullopt;
        return ReadFile(sandbox.lastKeyFile());
    }
    QString keyFileEdit() { return control<QLineEdit>("edtKeyFile")->text(); }
    void pasteInput() {
        desktop.clipboard = QString::fromStdString(inputFor(kShortText));
        click("bbnPaste");
    }
};

TEST_P(RememberedKey, TheNormalStartHoldsTheKeyReadyToRun) {
    remember(key);
    startShown();
    EXPECT_EQ(keyFileEdit(), key);
    EXPECT_TRUE(enabled(design().run)) << "as the edit's change handler enables it";
    pasteInput();
    click(design().run);
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(textOf(result()), kShortText);
    EXPECT_EQ(desktop.timesRun(design().keyDialog), 0);

    start({writeInputFile("letter", kShortText)});
    EXPECT_TRUE(window().state().OpenFileMode);
    EXPECT_EQ(keyFileEdit(), key) << "a file opened in the window keeps the key too";
}

// A state file that names no key to use leaves the edit empty, as designed, without a word.
TEST_P(RememberedKey, WithoutAUsableNameTheEditStartsEmpty) {
    fs::create_directory(sandbox.nativePath("a folder"));
    const std::string unreadable = LocalPath(key) + "\n";
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"no state file", [] {}},
        {"an empty one", [&] { writeStateFile(""); }},
        {"a garbled one", [&] { writeStateFile(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }},
        {"a relative name", [&] { writeStateFile("keys/mine.key\n"); }},
        {"the name of a key that is gone", [&] { remember(sandbox.path("gone.key")); }},
        {"the name of a folder", [&] { remember(sandbox.path("a folder")); }},
    };
    for (const auto& state : cases) {
        fs::remove(sandbox.lastKeyFile());
        state.prepare();
        start();
        EXPECT_EQ(keyFileEdit(), "") << state.what;
        EXPECT_FALSE(enabled(design().run)) << state.what;
        EXPECT_EQ(sentence(), "") << state.what;
    }

    writeStateFile(unreadable);
    ::chmod(sandbox.lastKeyFile().c_str(), 0);
    {
        const PermissionsBindRoot bound;  // as root reads every file
        start();
    }
    EXPECT_EQ(keyFileEdit(), "") << "an unreadable state file";
    EXPECT_EQ(sentence(), "");
}

TEST_P(RememberedKey, ARunRemembersItsKeyForTheNextStart) {
    startShown();
    runOn(kShortText);
    EXPECT_EQ(stateFile(), LocalPath(key) + "\n");

    // Browse made the key's folder the current one; a name typed there counts from it.
    const QString other = sandbox.makeKey(QStringLiteral("keys/other.key"));
    control<QLineEdit>("edtKeyFile")->setText(QStringLiteral("other.key"));
    click(design().run);
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(stateFile(), LocalPath(other) + "\n");

    // A key reached through a link is remembered by that link, which may be pointed elsewhere later.
    ASSERT_TRUE(QFile::link(other, sandbox.path("keys/current.key")));
    control<QLineEdit>("edtKeyFile")->setText(sandbox.path("keys/current.key"));
    click(design().run);
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(stateFile(), LocalPath(sandbox.path("keys/current.key")) + "\n");

    start();
    EXPECT_EQ(keyFileEdit(), sandbox.path("keys/current.key"));
}

TEST_P(RememberedKey, AKeyThatFailsToLoadIsNotRemembered) {
    remember(key);
    sandbox.writeBytes(QStringLiteral("damaged.key"), "0114" + std::string(100, '7'));
    startShown();
    pasteInput();
    for (const char* name : {"damaged.key", "missing.key"}) {
        control<QLineEdit>("edtKeyFile")->setText(sandbox.path(QString::fromLatin1(name)));
        click(design().run);
        EXPECT_NE(sentence(), "") << name;
        EXPECT_EQ(stateFile(), LocalPath(key) + "\n") << name;
        messageWindow().close();
    }
}

TEST_P(RememberedKey, AQuickRunOpensTheKeyDialogOnTheRememberedKey) {
    remember(key);
    runQuickly(writeInputFile("letter", kShortText));
    ASSERT_FALSE(desktop.dialogsRun.empty());
    EXPECT_EQ(desktop.dialogsRun.front().initialDir, sandbox.path("keys"));
    EXPECT_EQ(desktop.dialogsRun.front().selectedFile, key);
    EXPECT_TRUE(window().ended());
    EXPECT_EQ(textOf(sandbox.readBytes(QStringLiteral("letter") + design().outputExtension)), kShortText);

    // Another key chosen there is the one remembered.
    const QString other = sandbox.makeKey(QStringLiteral("other.key"));
    desktop.answer(design().keyDialog, other);
    start({design().verb, sandbox.path(writeInputFile("note", "x"))});
    EXPECT_TRUE(window().state().QuickMode);
    EXPECT_EQ(stateFile(), LocalPath(other) + "\n");
}

TEST_P(RememberedKey, AQuickRunOverSeveralFilesOpensTheKeyDialogOnItToo) {
    remember(key);
    desktop.answer(design().keyDialog, key);
    start({design().verb, writeInputFile("one", kShortText), writeInputFile("two", kShortText)});
    ASSERT_EQ(desktop.timesRun(design().keyDialog), 1);
    EXPECT_EQ(desktop.dialogsRun.front().selectedFile, key);
    EXPECT_EQ(textOf(sandbox.readBytes(QStringLiteral("two") + design().outputExtension)), kShortText);
}

TEST_P(RememberedKey, AQuickRunWithoutOneOpensWhereItStarted) {
    runQuickly(writeInputFile("letter", kShortText));
    ASSERT_FALSE(desktop.dialogsRun.empty());
    EXPECT_EQ(desktop.dialogsRun.front().initialDir, window().state().StartDir);
    EXPECT_EQ(desktop.dialogsRun.front().selectedFile, "");
}

// Remembering is a convenience: a state folder that takes no file fails nothing and says nothing.
TEST_P(RememberedKey, AStateFolderThatCannotBeWrittenIsPassedOverQuietly) {
    const QString other = sandbox.makeKey(QStringLiteral("other.key"));
    remember(other);
    {
        const ReadOnlyFolder readOnly(fs::path(sandbox.lastKeyFile()).parent_path().string());
        startShown();
        runOn(kShortText);
        EXPECT_EQ(sentence(), "");
        EXPECT_EQ(textOf(result()), kShortText);
    }
    EXPECT_EQ(stateFile(), LocalPath(other) + "\n");

    fs::remove_all(fs::path(sandbox.lastKeyFile()).parent_path().parent_path());
    sandbox.writeBytes(QStringLiteral("state"), "a file where the state folder belongs");
    startShown();
    runOn(kShortText);
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(textOf(result()), kShortText);
}

TEST_P(RememberedKey, ANameThatIsNotUtf8ComesBackByteForByte) {
    const std::string name = sandbox.nativePath(QString()) + "/l\xe9tter \xff.key";
    WriteFile(name, ReadFile(key.toStdString()));
    startShown();
    pasteInput();
    desktop.answer(design().keyDialog, NameFromLocal(name));
    click(design().browseKey);
    click(design().run);
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(stateFile(), name + "\n");

    start();
    EXPECT_EQ(LocalPath(keyFileEdit()), name);
    window().show();
    pasteInput();
    click(design().run);
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(textOf(result()), kShortText);
}

// Qt's own dialog opens in the remembered key's folder with the key selected: Open takes it.
TEST_P(RememberedKey, QtsOwnDialogOffersTheRememberedKey) {
    remember(key);
    desktop.realFileDialogs = true;
    RealFileDialogUser user;
    QString folder;
    QStringList selected;
    user.inNextDialog([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        selected = dialog.selectedFiles();
        static_cast<QDialog&>(dialog).accept();  // Open, as the user presses it
    });
    start({design().verb, writeInputFile("letter", kShortText)});
    EXPECT_EQ(folder, sandbox.path("keys"));
    EXPECT_EQ(selected, QStringList{key});
    EXPECT_EQ(textOf(sandbox.readBytes(QStringLiteral("letter") + design().outputExtension)), kShortText);
}

INSTANTIATE_TEST_SUITE_P(Programs, RememberedKey, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

// Both programs share the name: a key made in the encoder's key creation window is the one the
// decoder starts with.
using SharedKey = ProgramTest;

TEST_F(SharedKey, ANewKeyIsRememberedForBothPrograms) {
    start();
    window().show();
    desktop.answer("dlgKeyFileName", sandbox.path("fresh.key"));
    click("bbnNewKey");
    clickInLiveWindow("frmNewKey", "bbnCreate");
    EXPECT_EQ(ReadFile(sandbox.lastKeyFile()), sandbox.nativePath("fresh.key") + "\n");

    setProgram(Program::Decoder);
    start();
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), sandbox.path("fresh.key"));
    EXPECT_TRUE(enabled("bbnDecode"));
}

}  // namespace
}  // namespace veskarin::testing
