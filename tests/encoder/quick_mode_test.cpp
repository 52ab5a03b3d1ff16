// The encoder's own side of its command line: the names its quick run reads and writes, a text that
// goes before the run, and opening a file. What both programs' quick runs share is tested over both
// in tests/faults/quick_run_test.cpp.
#include <QFile>
#include <QLineEdit>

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
};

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
    for (const char* name : {"a.b.txt", "readme", "b.txt", "c.txt"}) sandbox.writeBytes(name, name);
    quickEncode(GetParam().argument, GetParam().verb);
    EXPECT_TRUE(coder().ended());
    EXPECT_EQ(decodeWith(key, sandbox.readBytes(GetParam().target)), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(Names, QuickTargets,
                         ::testing::Values(TargetCase{"a.b.txt", "ENCODE", "a.b.txt", "a.b.etx"},
                                           TargetCase{"readme", "encode", "readme", "readme.etx"},
                                           TargetCase{"*.txt", "Encode", "a.b.txt", "a.b.etx"},
                                           TargetCase{"c.t?t", "ENCODE", "c.txt", "c.etx"}));

TEST_F(QuickEncoding, AFileAloneOpensInTheNormalWindow) {
    sandbox.writeBytes("note.txt", "line one\nline two");
    start({"note.txt"});
    EXPECT_TRUE(coder().state().OpenFileMode);
    EXPECT_FALSE(coder().ended());
    EXPECT_EQ(coder().values().InitialText, "line one\r\nline two");
    EXPECT_EQ(coder().values().FinalCode, "");
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), "");
}

// The key cases of a failing quick run are tested over both programs.
TEST_F(QuickEncoding, ATextGoneBeforeTheRunLeavesItsMessageAndClosingItEnds) {
    sandbox.writeBytes("letter.txt", "text");
    desktop.answer("dlgOpenKey", key);
    desktop.whileOpen("dlgOpenKey", [&] { QFile::remove(sandbox.path("letter.txt")); });
    start({"ENCODE", "letter.txt"});
    EXPECT_EQ(sentenceShown(), "Unable to open the file.");
    EXPECT_TRUE(coder().state().CloseOnMessageClose);
    EXPECT_FALSE(coder().ended());
    EXPECT_FALSE(sandbox.exists("letter.etx"));
    messageWindow().close();
    EXPECT_TRUE(coder().ended());
}

}  // namespace
}  // namespace veskarin::testing
