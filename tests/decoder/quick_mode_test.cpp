// The decoder's own side of its command line: the names its quick run writes, a code named like its
// target, a code or a key version that fails, and opening a code. What both programs' quick runs
// share is tested over both in tests/faults/quick_run_test.cpp.
#include <QListWidget>

#include "code_shapes.h"
#include "decoder_test_support.h"

namespace veskarin::testing {
namespace {

class QuickDecoding : public DecoderTest {
protected:
    void quickDecode(const QString& name, const QString& verb = QStringLiteral("DECODE")) {
        desktop.answer("dlgLoadKey", key);
        start({verb, name});
    }
};

TEST_F(QuickDecoding, TargetsAreNamedAfterTheCode) {
    const std::pair<const char*, const char*> cases[] = {{"code", "code.txt"}, {"a.b.etx", "a.b.txt"}};
    for (const auto& [name, target] : cases) {
        sandbox.writeBytes(name, encode(name));
        quickDecode(name);
        EXPECT_EQ(sandbox.readBytes(target), name);
    }
}

TEST_F(QuickDecoding, AnExistingTargetIsOfferedTheSaveDialog) {
    sandbox.writeBytes("letter.txt", encode("new"));  // letter.txt names itself as the target
    desktop.answer("dlgSaveText", sandbox.path("elsewhere.txt"));
    quickDecode("letter.txt");
    EXPECT_EQ(desktop.dialogsRun.back().title, "Save final text");
    EXPECT_EQ(desktop.dialogsRun.back().initialDir, decoder().state().StartDir);
    EXPECT_EQ(sandbox.readBytes("elsewhere.txt"), "new");
    EXPECT_TRUE(decoder().ended());

    const std::string codeBefore = sandbox.readBytes("letter.txt");
    quickDecode("letter.txt");  // its save dialog cancelled
    EXPECT_TRUE(decoder().ended());
    EXPECT_FALSE(messageWindow().isVisible());
    EXPECT_EQ(sandbox.readBytes("letter.txt"), codeBefore);
}

TEST_F(QuickDecoding, FailuresLeaveTheirMessageWriteNothingAndClosingItEnds) {
    sandbox.writeBytes("bad.etx", "0114123");
    sandbox.writeBytes("good.etx", encode("text"));
    std::string otherVersion = sandbox.readBytes("test.key");
    otherVersion[1] = '2';
    sandbox.writeBytes("v2.key", otherVersion);
    struct Case {
        const char* code;
        QString keyFile;
        const char* sentence;
    };
    const Case cases[] = {
        {"bad.etx", key, "Unable to load the file. Wrong format."},
        {"bad.etx", QString(), "Unable to load the file. Wrong format."},  // the code is checked all the same
        // A missing or damaged key is tested over both programs.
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

// Codes read back from mail and chat in one quick run: each shape of white space decoded as its
// digits alone, a wrong byte among white space still listed as a wrong format.
TEST_F(QuickDecoding, CodesThatTravelDecodeAsTheirDigitsAlone) {
    const std::string text = "Dear Ann,\r\nsee you at noon.\r\n\tBo";
    QStringList files;
    std::vector<std::string> passing;
    QString failures;
    for (const CodeShape& shape : ShapesOf(encode(text))) {
        const std::string name = shape.name;
        sandbox.writeBytes(QString::fromStdString(name + ".etx"), shape.bytes);
        files << QString::fromStdString(name + ".etx");
        if (shape.verdict == ShapeVerdict::AsTheDigits) {
            passing.push_back(name);
            continue;
        }
        failures += QString::fromStdString((failures.isEmpty() ? "" : "\n") + name + ".etx: ") +
                    (shape.verdict == ShapeVerdict::Nothing ? "There's nothing to load."
                                                            : "Unable to load the file. Wrong format.");
    }
    desktop.answer("dlgLoadKey", key);
    start(QStringList{"DECODE"} + files);
    for (const std::string& name : passing) {
        EXPECT_EQ(sandbox.readBytes(QString::fromStdString(name + ".txt")), "Dear Ann,\nsee you at noon.\n\tBo")
            << name;
    }
    // The files that failed are in the account at the end, one a line.
    QWidget* account = liveWindow("frmAccount");
    ASSERT_NE(account, nullptr);
    QStringList lines;
    auto* list = account->findChild<QListWidget*>("lstAccount");
    for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
    EXPECT_EQ(lines.join('\n'), failures);
}

TEST_F(QuickDecoding, AFileAloneOpensInTheNormalWindow) {
    sandbox.writeBytes("letter.etx", "01141234");
    start({"letter.etx"});
    EXPECT_TRUE(decoder().state().OpenFileMode);
    EXPECT_EQ(memoBytes("mmoCode"), "01141234");

    sandbox.writeBytes("wrapped.etx", "0114\r\n1234\r\n");
    start({"wrapped.etx"});
    EXPECT_EQ(memoBytes("mmoCode"), "01141234") << "the digits alone";

    sandbox.writeBytes("bad.etx", "0114123");
    start({"bad.etx"});
    EXPECT_EQ(sentenceShown(), "Unable to load the file. Wrong format.");
    EXPECT_EQ(memoBytes("mmoCode"), "");
    EXPECT_FALSE(decoder().state().CloseOnMessageClose);
    EXPECT_FALSE(decoder().ended());
}

}  // namespace
}  // namespace veskarin::testing
