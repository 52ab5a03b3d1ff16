// A result is never written over a key in use, whatever name the file system gives the key: Save...
// in either program (the decoder's text over the key it decoded with among them), a quick run of
// one file or of several. The refusal is the command line's sentence, nothing is written, and the
// key stays byte for byte. A name that reaches no file, a dangling link or a missing key, is no key.
#include <QFile>
#include <QLineEdit>

#include <unistd.h>

#include "program_test.h"
#include "shell/files/file_names.h"
#include "shell/qt_printing.h"

namespace veskarin::testing {
namespace {

constexpr char kTwoLineText[] = "Dear Ann,\nthe key is under the mat.";
constexpr char kRefusal[] = "The output file is the key file.";

class KeyInUse : public EachProgramTest {
protected:
    void SetUp() override {
        EachProgramTest::SetUp();
        ASSERT_TRUE(QDir(sandbox.path("")).mkdir("sub"));
    }

    // Every name of a file in the sandbox: itself, a symbolic link, a hard link, a way through "..".
    struct KeyName {
        std::string what;
        QString name;
    };
    std::vector<KeyName> namesOf(const QString& file) const {
        const QString link = sandbox.path("sub/" + file + "-link");
        const QString hard = sandbox.path("sub/" + file + "-hard");
        EXPECT_TRUE(QFile::link(sandbox.path(file), link));
        EXPECT_EQ(::link(LocalPath(sandbox.path(file)).c_str(), LocalPath(hard).c_str()), 0);
        return {{file.toStdString() + " itself", sandbox.path(file)},
                {"a symbolic link to " + file.toStdString(), link},
                {"a hard link to " + file.toStdString(), hard},
                {file.toStdString() + " through ..", sandbox.path("sub/../" + file)}};
    }
    // The key file stays as it was, and so does every name of it; no file is left beside it.
    void expectIntact(const QString& file, const std::string& bytes, const std::string& what) {
        EXPECT_EQ(sandbox.readBytes(file), bytes) << what;
        EXPECT_EQ(QFile::symLinkTarget(sandbox.path("sub/" + file + "-link")), sandbox.path(file)) << what;
        EXPECT_EQ(QDir(sandbox.path("")).entryList(QDir::Files), filesBefore) << what;
    }
    void saveAs(const QString& name) {
        desktop.answer(design().saveDialog, name);
        click(design().save);
    }
    // Save... to `name` is refused with the key's sentence, which is then closed.
    void expectSaveRefused(const QString& name, const std::string& what) {
        saveAs(name);
        EXPECT_EQ(sentence(), kRefusal) << what;
        messageWindow().close();
    }
    void nameKey(const QString& name) { control<QLineEdit>("edtKeyFile")->setText(name); }
    QString output(const QString& name) const { return name + design().outputExtension; }

    QStringList filesBefore;
};

// The run's key, though the edit has moved on to another key since.
TEST_P(KeyInUse, SaveNeverReplacesTheKeyOfTheRun) {
    sandbox.makeKey("next.key");
    const std::string keyBytes = sandbox.readBytes("test.key");
    const auto names = namesOf("test.key");
    startShown();
    runOn(kTwoLineText);
    nameKey(sandbox.path("next.key"));
    filesBefore = QDir(sandbox.path("")).entryList(QDir::Files);
    for (const KeyName& keyName : names) {
        expectSaveRefused(keyName.name, keyName.what);
        expectIntact("test.key", keyBytes, keyName.what);
    }
    EXPECT_TRUE(enabled(design().save)) << "the result is still there to save elsewhere";
    saveAs(sandbox.path(output("letter")));
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(textOf(sandbox.readBytes(output("letter"))), kTwoLineText);
}

// The run's key is known by what it is, not by its name: renamed since the run, with the edit
// naming its old name, it is refused under its new one.
TEST_P(KeyInUse, SaveKnowsTheKeyOfTheRunRenamedSince) {
    const std::string keyBytes = sandbox.readBytes("test.key");
    startShown();
    runOn(kTwoLineText);
    ASSERT_TRUE(QFile::rename(sandbox.path("test.key"), sandbox.path("old.key")));
    filesBefore = QDir(sandbox.path("")).entryList(QDir::Files);
    expectSaveRefused(sandbox.path("old.key"), "the key renamed");
    EXPECT_EQ(sandbox.readBytes("old.key"), keyBytes);
    EXPECT_EQ(QDir(sandbox.path("")).entryList(QDir::Files), filesBefore);
}

// The key the edit names is the key of the next run: it is not replaced either, though the result
// was made with another key.
TEST_P(KeyInUse, SaveNeverReplacesTheKeyTheEditNames) {
    sandbox.makeKey("next.key");
    const std::string nextBytes = sandbox.readBytes("next.key");
    const auto names = namesOf("next.key");
    startShown();
    runOn(kTwoLineText);
    filesBefore = QDir(sandbox.path("")).entryList(QDir::Files);
    for (const KeyName& keyName : names) {
        nameKey(sandbox.path("next.key"));
        expectSaveRefused(keyName.name, keyName.what);
        nameKey(keyName.name);
        expectSaveRefused(sandbox.path("next.key"), keyName.what + " in the edit");
        expectIntact("next.key", nextBytes, keyName.what);
    }
}

TEST_P(KeyInUse, ANameThatReachesNoFileIsNoKey) {
    startShown();
    runOn(kTwoLineText);
    ASSERT_TRUE(QFile::link(sandbox.path("gone"), sandbox.path("dangling")));
    saveAs(sandbox.path("dangling"));
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(textOf(sandbox.readBytes("gone")), kTwoLineText) << "written where the link points";

    // The edit names a key that is missing: its name is free for the result.
    control<QLineEdit>("edtKeyFile")->setText(sandbox.path("missing.key"));
    saveAs(sandbox.path("missing.key"));
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(textOf(sandbox.readBytes("missing.key")), kTwoLineText);
}

// The file beside the input exists, so the save dialog asks where to write; the key chosen there
// is refused, and closing the message ends the program.
TEST_P(KeyInUse, AQuickRunNeverReplacesTheKey) {
    const std::string keyBytes = sandbox.readBytes("test.key");
    const auto names = namesOf("test.key");
    const QString input = writeInputFile("letter", kTwoLineText);
    sandbox.writeBytes(output("letter"), "old");
    filesBefore = QDir(sandbox.path("")).entryList(QDir::Files);
    for (const KeyName& keyName : names) {
        desktop.answer(design().saveDialog, keyName.name);
        runQuickly(sandbox.path(input));
        EXPECT_EQ(sentence(), kRefusal) << keyName.what;
        expectIntact("test.key", keyBytes, keyName.what);
        EXPECT_EQ(sandbox.readBytes(output("letter")), "old") << keyName.what;
        EXPECT_TRUE(window().state().CloseOnMessageClose) << keyName.what;
        messageWindow().close();
        EXPECT_TRUE(window().ended()) << keyName.what;
    }
}

// In a run over several files the refusal is that file's reason; the others are written.
TEST_P(KeyInUse, AQuickRunOverSeveralFilesListsTheKeyAsTheFilesReason) {
    const std::string keyBytes = sandbox.readBytes("test.key");
    const auto names = namesOf("test.key");
    const QStringList files = {writeInputFile("first", "one"), writeInputFile("second", "two"),
                               writeInputFile("third", "three")};
    sandbox.writeBytes(output("second"), "old");
    desktop.answer(design().saveDialog, names[2].name);  // the hard link
    desktop.answer(design().keyDialog, key);
    start(QStringList{design().verb} + files);
    EXPECT_EQ(accountRead(), QStringList{files[1] + ": " + QString(kRefusal)});
    EXPECT_EQ(sandbox.readBytes("test.key"), keyBytes);
    EXPECT_EQ(sandbox.readBytes(output("second")), "old");
    EXPECT_EQ(textOf(sandbox.readBytes(output("first"))), "one");
    EXPECT_EQ(textOf(sandbox.readBytes(output("third"))), "three");
}

INSTANTIATE_TEST_SUITE_P(Programs, KeyInUse, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

}  // namespace
}  // namespace veskarin::testing
