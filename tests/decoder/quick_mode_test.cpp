// The decoder's command line: opening a code, and quick decoding beside it.
#include <QDir>
#include <QLabel>
#include <QTimer>

#include "decoder_test_support.h"

namespace veskarin::testing {
namespace {

class QuickDecoding : public DecoderTest {
protected:
    void quickDecode(const QString& name, const QString& verb = QStringLiteral("DECODE")) {
        desktop.answer("dlgLoadKey", key);
        start({verb, name});
    }
    void expectNothingWrittenAndEnded(const QString& target) {
        EXPECT_TRUE(decoder().ended());
        EXPECT_FALSE(sandbox.exists(target));
        EXPECT_FALSE(messageWindow().isVisible()) << messageWindow().sentence().toStdString();
    }
};

TEST_F(QuickDecoding, WritesTheTextBesideTheCodeAndEnds) {
    sandbox.writeFile("letter.etx", encode("Dear Ann,\r\nnoon.\r\n"));
    const std::string settingsBefore = sandbox.readFile("config/veskarin/settings.reg");
    quickDecode("letter.etx", "decode");
    EXPECT_TRUE(decoder().state().QuickMode);
    EXPECT_TRUE(decoder().ended());
    EXPECT_EQ(sandbox.readFile("letter.txt"), "Dear Ann,\nnoon.\n");
    EXPECT_EQ(control<QLabel>("Label1")->text(), "Source file: letter.etx");
    EXPECT_EQ(control<QLabel>("Label2")->text(), "Key file: test.key");
    EXPECT_EQ(sandbox.readFile("config/veskarin/settings.reg"), settingsBefore) << "quick mode stores no position";
}

TEST_F(QuickDecoding, ShowsTheCompactLayout) {
    sandbox.writeFile("letter.etx", encode("x"));
    quickDecode("letter.etx");
    EXPECT_EQ(control<QWidget>("prbDecoding")->geometry(), QRect(8, 50, 449, 9));
    EXPECT_EQ(control<QWidget>("imgLogo")->pos(), QPoint(419, 6));
    EXPECT_FALSE(control<QWidget>("imgLogo")->isHidden());
    EXPECT_EQ(control<QWidget>("bbnCancelQuickDecoding")->pos(), QPoint(381, 65));
    EXPECT_FALSE(control<QWidget>("bbnCancelQuickDecoding")->isHidden());
    for (const char* name : {"mmoCode", "mmoText", "Label3", "bbnLoadCode", "bbnPaste", "bbnDecode", "bbnBrowseKey",
                             "bbnCopy", "bbnSaveText", "spbExit", "spbC", "spbEncoder", "Bevel1", "edtKeyFile",
                             "lblHyperLink"}) {
        EXPECT_TRUE(control<QWidget>(name)->isHidden()) << name;
    }
}

TEST_F(QuickDecoding, TargetsAreNamedAfterTheCode) {
    const std::pair<const char*, const char*> cases[] = {{"code", "code.txt"}, {"a.b.etx", "a.b.txt"}};
    for (const auto& [name, target] : cases) {
        sandbox.writeFile(name, encode(name));
        quickDecode(name);
        EXPECT_EQ(sandbox.readFile(target), name);
    }
}

TEST_F(QuickDecoding, AnExistingTargetIsOfferedTheSaveDialog) {
    sandbox.writeFile("letter.txt", encode("new"));  // letter.txt names itself as the target
    desktop.answer("dlgSaveText", sandbox.path("elsewhere.txt"));
    quickDecode("letter.txt");
    EXPECT_EQ(desktop.dialogsRun.back().title, "Save final text");
    EXPECT_EQ(desktop.dialogsRun.back().initialDir, decoder().state().StartDir);
    EXPECT_EQ(sandbox.readFile("elsewhere.txt"), "new");
    EXPECT_TRUE(decoder().ended());

    const std::string codeBefore = sandbox.readFile("letter.txt");
    quickDecode("letter.txt");  // its save dialog cancelled
    EXPECT_TRUE(decoder().ended());
    EXPECT_FALSE(messageWindow().isVisible());
    EXPECT_EQ(sandbox.readFile("letter.txt"), codeBefore);
}

TEST_F(QuickDecoding, CancellingEndsWithoutWriting) {
    sandbox.writeFile("letter.etx", encode("secret"));
    start({"DECODE", "letter.etx"});  // the key dialog is cancelled
    expectNothingWrittenAndEnded("letter.txt");

    sandbox.writeFile("long.etx", encode(std::string(500, 'z')));
    QTimer::singleShot(0, [] { clickInLiveWindow("frmDecoder", "bbnCancelQuickDecoding"); });
    quickDecode("long.etx");
    EXPECT_TRUE(decoder().state().Cancelled);
    expectNothingWrittenAndEnded("long.txt");
}

TEST_F(QuickDecoding, FailuresLeaveTheirMessageWriteNothingAndClosingItEnds) {
    sandbox.writeFile("bad.etx", "0114123");
    sandbox.writeFile("good.etx", encode("text"));
    std::string otherVersion = sandbox.readFile("test.key");
    otherVersion[1] = '2';
    sandbox.writeFile("v2.key", otherVersion);
    struct Case {
        const char* code;
        QString keyFile;
        const char* sentence;
    };
    const Case cases[] = {
        {"bad.etx", key, "Unable to load the file. Wrong format."},
        {"bad.etx", QString(), "Unable to load the file. Wrong format."},  // the code is checked all the same
        {"good.etx", sandbox.path("missing.key"), "The key file could not be found."},
        {"good.etx", sandbox.path("bad.etx"), "The key file could not be read correctly."},
        {"good.etx", sandbox.path("v2.key"), "Unable to decode. The version of key file does not match."},
    };
    for (const auto& c : cases) {
        if (!c.keyFile.isEmpty()) desktop.answer("dlgLoadKey", c.keyFile);
        start({"DECODE", c.code});
        EXPECT_EQ(sentenceShown(), c.sentence) << c.sentence;
        EXPECT_TRUE(decoder().state().CloseOnMessageClose);
        EXPECT_FALSE(decoder().ended());
        EXPECT_FALSE(sandbox.exists("good.txt"));
        EXPECT_FALSE(sandbox.exists("bad.txt"));
        messageWindow().close();
        EXPECT_TRUE(decoder().ended());
    }
}

TEST_F(QuickDecoding, ATextThatCannotBeSavedLeavesTheMessage) {
    sandbox.writeFile("letter.etx", encode("text"));
    QDir().mkdir(sandbox.path("letter.txt"));  // the target exists, so the save dialog comes
    desktop.answer("dlgSaveText", sandbox.path("no-folder/letter.txt"));
    quickDecode("letter.etx");
    EXPECT_EQ(sentenceShown(), "Unable to save the file.");
    EXPECT_TRUE(decoder().state().CloseOnMessageClose);
    click("BitBtn1", &messageWindow());
    EXPECT_TRUE(decoder().ended());
}

TEST_F(QuickDecoding, WithoutSettingsTheMessageStaysAndNothingIsDecoded) {
    sandbox.writeFile("letter.etx", encode("text"));
    sandbox.removeSettings();
    quickDecode("letter.etx");
    EXPECT_EQ(sentenceShown(), "The application has not been installed properly.");
    EXPECT_TRUE(desktop.dialogsRun.empty());
    EXPECT_FALSE(decoder().isEnabled());
    messageWindow().close();
    EXPECT_TRUE(decoder().ended());
    EXPECT_FALSE(sandbox.exists("letter.txt"));
}

TEST_F(QuickDecoding, CommandLinesThatNameNothingUsableStartTheNormalWindow) {
    QDir().mkdir(sandbox.path("folder"));
    const QStringList lines[] = {{"DECODE"}, {"DECODE", "missing.etx"}, {"DECODE", "folder"}, {"missing.etx"}};
    for (const QStringList& arguments : lines) {
        start(arguments);
        EXPECT_FALSE(decoder().state().QuickMode) << arguments.join(' ').toStdString();
        EXPECT_FALSE(decoder().state().OpenFileMode) << arguments.join(' ').toStdString();
        EXPECT_FALSE(decoder().ended());
        EXPECT_FALSE(messageWindow().isVisible());
    }
}

TEST_F(QuickDecoding, AFileAloneOpensInTheNormalWindow) {
    sandbox.writeFile("letter.etx", "01141234");
    start({"letter.etx"});
    EXPECT_TRUE(decoder().state().OpenFileMode);
    EXPECT_EQ(memoBytes("mmoCode"), "01141234");

    sandbox.writeFile("bad.etx", "0114123");
    start({"bad.etx"});
    EXPECT_EQ(sentenceShown(), "Unable to load the file. Wrong format.");
    EXPECT_EQ(memoBytes("mmoCode"), "");
    EXPECT_FALSE(decoder().state().CloseOnMessageClose);
    EXPECT_FALSE(decoder().ended());
}

}  // namespace
}  // namespace veskarin::testing
