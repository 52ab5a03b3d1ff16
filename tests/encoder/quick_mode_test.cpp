// The encoder's command line: opening a file, and quick encoding beside it.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>

#include "encoder_test_support.h"

namespace veskarin::testing {
namespace {

class QuickEncoding : public EncoderTest {
protected:
    QString key;
    void SetUp() override { key = sandbox.makeKey(); }

    // Starts the encoder with ENCODE and the name, the key dialog answered with the key.
    void quickEncode(const QString& name, const QString& verb = QStringLiteral("ENCODE")) {
        desktop.answer("dlgOpenKey", key);
        start({verb, name});
    }
    void expectNothingWrittenAndEnded(const QString& target) {
        EXPECT_TRUE(coder().ended());
        EXPECT_FALSE(sandbox.exists(target));
        EXPECT_FALSE(messageWindow().isVisible()) << messageWindow().sentence().toStdString();
    }
};

TEST_F(QuickEncoding, WritesTheCodeBesideTheTextAndEnds) {
    const std::string text = "Dear Ann,\r\nsee you at noon.\r\n";
    sandbox.writeFile("letter.txt", text);
    const std::string settingsBefore = sandbox.readFile("config/veskarin/settings.reg");
    quickEncode("letter.txt");
    EXPECT_TRUE(coder().state().QuickMode);
    EXPECT_TRUE(coder().ended());
    EXPECT_EQ(decodeWith(key, sandbox.readFile("letter.etx")), text);
    EXPECT_EQ(desktop.dialogsRun.front().initialDir, coder().state().StartDir);
    EXPECT_EQ(sandbox.readFile("config/veskarin/settings.reg"), settingsBefore) << "quick mode stores no position";
}

TEST_F(QuickEncoding, ShowsTheCompactLayout) {
    sandbox.writeFile("letter.txt", "x");
    quickEncode("letter.txt");
    EXPECT_EQ(control<QLabel>("Label1")->text(), "Source file: letter.txt");
    EXPECT_EQ(control<QLabel>("Label2")->text(), "Key file: test.key");
    EXPECT_EQ(control<QLabel>("Label2")->pos(), QPoint(8, 24));
    EXPECT_EQ(control<QWidget>("prbCoding")->geometry(), QRect(8, 50, 449, 9));
    EXPECT_EQ(control<QWidget>("imgLogo")->pos(), QPoint(419, 6));
    EXPECT_FALSE(control<QWidget>("imgLogo")->isHidden());
    EXPECT_EQ(control<QWidget>("bbnCancelQuickEncoding")->pos(), QPoint(381, 65));
    EXPECT_FALSE(control<QWidget>("bbnCancelQuickEncoding")->isHidden());
    for (const char* name : {"mmoInitial", "mmoCode", "Label3", "bbnLoad", "bbnPaste", "bbnClear", "bbnEncode",
                             "bbnBrowseKeyFile", "bbnNewKey", "bbnCopy", "bbnSaveCode", "prbInitialCapacity",
                             "spbExit", "spbC", "spbDecoder", "Bevel1", "edtKeyFile", "lblHyperLink"}) {
        EXPECT_TRUE(control<QWidget>(name)->isHidden()) << name;
    }
}

struct TargetCase {
    const char* argument;
    const char* verb;
    const char* encoded;  // the file encoded
    const char* target;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.argument; }

class QuickTargets : public QuickEncoding, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(QuickTargets, NameTheCodeAfterTheText) {
    for (const char* name : {"a.b.txt", "readme", "b.txt", "c.txt"}) sandbox.writeFile(name, name);
    quickEncode(GetParam().argument, GetParam().verb);
    EXPECT_TRUE(coder().ended());
    EXPECT_EQ(decodeWith(key, sandbox.readFile(GetParam().target)), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(Names, QuickTargets,
                         ::testing::Values(TargetCase{"a.b.txt", "ENCODE", "a.b.txt", "a.b.etx"},
                                           TargetCase{"readme", "encode", "readme", "readme.etx"},
                                           TargetCase{"*.txt", "Encode", "a.b.txt", "a.b.etx"},
                                           TargetCase{"c.t?t", "ENCODE", "c.txt", "c.etx"}));

// File managers pass a full path and may start the program in another folder.
TEST_F(QuickEncoding, AFullPathIntoAnotherFolderEncodesThatFile) {
    sandbox.writeFile("docs/letter.txt", "from docs");
    sandbox.writeFile("letter.txt", "the one in the current folder");
    quickEncode(sandbox.path("docs/letter.txt"));
    EXPECT_EQ(coder().state().CommandFile, sandbox.path("docs/letter.txt"));
    EXPECT_EQ(decodeWith(key, sandbox.readFile("docs/letter.etx")), "from docs");
    EXPECT_FALSE(sandbox.exists("letter.etx"));
}

TEST_F(QuickEncoding, CommandLinesThatNameNothingUsableStartTheNormalWindow) {
    QDir().mkdir(sandbox.path("folder"));
    const QStringList lines[] = {{"ENCODE"}, {"ENCODE", "missing.txt"}, {"ENCODE", "folder"}, {"encode", "*.none"},
                                 {"missing.txt"}, {"folder"}};
    for (const QStringList& arguments : lines) {
        start(arguments);
        EXPECT_FALSE(coder().state().QuickMode) << arguments.join(' ').toStdString();
        EXPECT_FALSE(coder().state().OpenFileMode) << arguments.join(' ').toStdString();
        EXPECT_FALSE(coder().ended());
        EXPECT_FALSE(messageWindow().isVisible());
        EXPECT_EQ(coder().values().InitialText, "");
    }
    EXPECT_TRUE(desktop.dialogsRun.empty());
}

TEST_F(QuickEncoding, AFileAloneOpensInTheNormalWindow) {
    sandbox.writeFile("note.txt", "line one\nline two");
    start({"note.txt"});
    EXPECT_TRUE(coder().state().OpenFileMode);
    EXPECT_FALSE(coder().ended());
    EXPECT_EQ(coder().values().InitialText, "line one\r\nline two");
    EXPECT_EQ(coder().values().FinalCode, "");
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), "");
}

TEST_F(QuickEncoding, AnExistingTargetIsOfferedTheSaveDialog) {
    sandbox.writeFile("letter.txt", "new");
    sandbox.writeFile("letter.etx", "old code");
    desktop.answer("dlgSaveCode", sandbox.path("elsewhere.etx"));
    quickEncode("letter.txt");
    EXPECT_EQ(desktop.dialogsRun.back().title, "Save code");
    EXPECT_EQ(desktop.dialogsRun.back().initialDir, coder().state().StartDir);
    EXPECT_EQ(sandbox.readFile("letter.etx"), "old code");
    EXPECT_EQ(decodeWith(key, sandbox.readFile("elsewhere.etx")), "new");
    EXPECT_TRUE(coder().ended());
}

TEST_F(QuickEncoding, CancellingEndsWithoutWriting) {
    sandbox.writeFile("letter.txt", "secret");
    sandbox.writeFile("exists.txt", "secret");
    sandbox.writeFile("exists.etx", "old");

    start({"ENCODE", "letter.txt"});  // the key dialog is cancelled
    expectNothingWrittenAndEnded("letter.etx");

    quickEncode("exists.txt");  // the save dialog is cancelled
    EXPECT_TRUE(coder().ended());
    EXPECT_EQ(sandbox.readFile("exists.etx"), "old");
    EXPECT_FALSE(messageWindow().isVisible());
}

TEST_F(QuickEncoding, CancelDuringTheRunEndsWithoutWriting) {
    sandbox.writeFile("long.txt", std::string(500, 'z'));
    QTimer::singleShot(0, [] { clickInLiveWindow("frmCoder", "bbnCancelQuickEncoding"); });
    quickEncode("long.txt");
    EXPECT_TRUE(coder().state().Cancelled);
    expectNothingWrittenAndEnded("long.etx");
}

TEST_F(QuickEncoding, FailuresLeaveTheirMessageAndClosingItEnds) {
    sandbox.writeFile("letter.txt", "text");
    sandbox.writeFile("damaged.key", "0114abc");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* sentence;
    };
    const Case cases[] = {
        {"missing key", [&] { desktop.answer("dlgOpenKey", sandbox.path("missing.key")); },
         "The key file could not be found."},
        {"damaged key", [&] { desktop.answer("dlgOpenKey", sandbox.path("damaged.key")); },
         "The key file could not be read correctly."},
        {"text gone",
         [&] {
             desktop.answer("dlgOpenKey", key);
             desktop.whileOpen("dlgOpenKey", [&] { QFile::remove(sandbox.path("letter.txt")); });
         },
         "Unable to open the file."},
    };
    for (const auto& c : cases) {
        c.arrange();
        start({"ENCODE", "letter.txt"});
        desktop.whileOpen("dlgOpenKey", [] {});
        EXPECT_EQ(sentenceShown(), c.sentence) << c.name;
        EXPECT_TRUE(coder().state().CloseOnMessageClose) << c.name;
        EXPECT_FALSE(coder().ended()) << c.name;
        EXPECT_FALSE(sandbox.exists("letter.etx")) << c.name;
        messageWindow().close();
        EXPECT_TRUE(coder().ended()) << c.name;
        sandbox.writeFile("letter.txt", "text");
    }
}

TEST_F(QuickEncoding, ACodeThatCannotBeSavedLeavesTheMessage) {
    sandbox.writeFile("letter.txt", "text");
    QDir().mkdir(sandbox.path("letter.etx"));  // the target exists, so the save dialog comes
    desktop.answer("dlgSaveCode", sandbox.path("no-folder/letter.etx"));
    quickEncode("letter.txt");
    EXPECT_EQ(sentenceShown(), "Unable to save the file.");
    EXPECT_TRUE(coder().state().CloseOnMessageClose);
    QTest::mouseClick(control<QAbstractButton>("BitBtn1", &messageWindow()), Qt::LeftButton);
    EXPECT_TRUE(coder().ended());
}

TEST_F(QuickEncoding, WithoutSettingsTheMessageStaysAndNothingIsEncoded) {
    sandbox.writeFile("letter.txt", "text");
    sandbox.removeSettings();
    quickEncode("letter.txt");
    EXPECT_EQ(sentenceShown(), "The application has not been installed properly.");
    EXPECT_TRUE(desktop.dialogsRun.empty());
    EXPECT_FALSE(coder().isEnabled());
    EXPECT_FALSE(coder().ended());
    messageWindow().close();
    EXPECT_TRUE(coder().ended());
    EXPECT_FALSE(sandbox.exists("letter.etx"));
}

}  // namespace
}  // namespace veskarin::testing
