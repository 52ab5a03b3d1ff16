// Saves that fail: a full disk, or a folder that takes no new file. Each shows its sentence, leaves
// the file that stood there as it was, leaves no temporary file behind, and the program goes on.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>

#include <tuple>

#include "core/key_table.h"
#include "imposed_fault.h"
#include "program_test.h"

namespace veskarin::testing {
namespace {

constexpr char kOldBytes[] = "what the file held before";

struct FaultCase {
    Fault fault;
    const char* keyFileSentence;  // of the key creation window
};

const FaultCase kFaults[] = {
    {Fault::FullDisk, "Unable to write to the key file."},
    {Fault::ReadOnlyFolder, "Unable to create a key file."},
};

void PrintTo(const FaultCase& c, std::ostream* out) { PrintTo(c.fault, out); }

// The saves go into the folder "out"; a file that stood there before a failed save keeps its bytes.
class SaveFaultTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        QDir().mkdir(folder());
    }
    QString folder() const { return sandbox.path("out"); }
    QString inFolder(const QString& name) const { return folder() + '/' + name; }
    std::string bytesOf(const QString& name) const { return sandbox.readBytes("out/" + name); }
    void writeOld(const QString& name) const { sandbox.writeBytes("out/" + name, kOldBytes); }

    void expectOldFileKept(const QString& name) {
        EXPECT_EQ(bytesOf(name), kOldBytes) << name.toStdString();
        EXPECT_EQ(HiddenEntries(folder()), std::vector<std::string>());
    }
};

class ProgramSaveFaults : public SaveFaultTest, public ::testing::WithParamInterface<std::tuple<Program, FaultCase>> {
protected:
    void SetUp() override {
        SaveFaultTest::SetUp();
        setProgram(std::get<0>(GetParam()));
    }
    Fault fault() const { return std::get<1>(GetParam()).fault; }
    QString target() const { return QStringLiteral("result") + design().outputExtension; }
};

TEST_P(ProgramSaveFaults, SaveButtonReportsAndTheNextSaveSucceeds) {
    start();
    window().show();
    runOn(kNoonText);
    writeOld(target());
    desktop.answer(design().saveDialog, inFolder(target()));
    {
        const ImposedFault imposed(fault(), folder());
        click(design().save);
    }
    EXPECT_EQ(sentence(), "Unable to save the file.");
    expectOldFileKept(target());
    expectUsable();
    EXPECT_TRUE(enabled(design().save));
    EXPECT_TRUE(enabled("bbnCopy"));

    messageWindow().close();
    desktop.answer(design().saveDialog, inFolder(target()));
    click(design().save);
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(bytesOf(target()), result());
    EXPECT_EQ(textOf(bytesOf(target())), kNoonText);
}

// A quick run writes beside its file; when a file stands there, the save dialog asks first and the
// user confirms replacing it.
TEST_P(ProgramSaveFaults, QuickRunLeavesItsMessageAndTheOldFile) {
    const QString source = QStringLiteral("letter") + design().inputExtension;
    const QString beside = QStringLiteral("letter") + design().outputExtension;
    sandbox.writeBytes("out/" + source, inputFor(kNoonText));
    // Started in the file's folder, as a file manager starts it (the key dialog leaves the process in
    // the key's folder, so every start goes back there).
    const auto quickRun = [&] {
        QDir::setCurrent(folder());
        desktop.answer(design().keyDialog, key);
        start({design().verb, source});
    };
    for (const bool targetStands : {false, true}) {
        SCOPED_TRACE(targetStands ? "a file stands beside" : "nothing stands beside");
        QFile::remove(inFolder(beside));
        if (targetStands) {
            writeOld(beside);
            desktop.answer(design().saveDialog, inFolder(beside));
        }
        {
            const ImposedFault imposed(fault(), folder());
            quickRun();
        }
        EXPECT_EQ(sentence(), "Unable to save the file.");
        EXPECT_TRUE(window().state().CloseOnMessageClose);
        EXPECT_FALSE(window().ended());
        if (targetStands) {
            expectOldFileKept(beside);
        } else {
            EXPECT_FALSE(QFileInfo::exists(inFolder(beside)));
            EXPECT_EQ(HiddenEntries(folder()), std::vector<std::string>());
        }
        messageWindow().close();
        EXPECT_TRUE(window().ended());
    }

    // Once the fault is gone, the same quick run writes its result and ends.
    desktop.answer(design().saveDialog, inFolder(beside));
    quickRun();
    EXPECT_TRUE(window().ended());
    EXPECT_EQ(textOf(bytesOf(beside)), kNoonText);
}

INSTANTIATE_TEST_SUITE_P(Faults, ProgramSaveFaults,
                         ::testing::Combine(::testing::Values(Program::Encoder, Program::Decoder),
                                            ::testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                             return ProgramName(std::get<0>(info.param)) + FaultName(std::get<1>(info.param).fault);
                         });

class KeyCreationFaults : public SaveFaultTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(KeyCreationFaults, TheWindowStaysOpenForAnotherTry) {
    start();
    window().show();
    const QString oldKey = sandbox.makeKey("out/old.key");
    const std::string oldKeyBytes = sandbox.readBytes("out/old.key");
    desktop.answer("dlgKeyFileName", oldKey);
    click("bbnNewKey");
    QWidget* newKey = liveWindow("frmNewKey");
    ASSERT_NE(newKey, nullptr);
    {
        const ImposedFault imposed(GetParam().fault, folder());
        click("bbnCreate", newKey);
    }
    EXPECT_EQ(sentence(), GetParam().keyFileSentence);
    EXPECT_TRUE(newKey->isVisible());
    EXPECT_TRUE(control<QWidget>("bbnCreate", newKey)->isEnabled());
    EXPECT_EQ(control<QProgressBar>("prbCreation", newKey)->value(), 0);
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), "");
    EXPECT_EQ(sandbox.readBytes("out/old.key"), oldKeyBytes);
    EXPECT_EQ(HiddenEntries(folder()), std::vector<std::string>());

    messageWindow().close();
    click("bbnCreate", newKey);
    EXPECT_EQ(sentence(), "");
    EXPECT_FALSE(newKey->isVisible());
    EXPECT_EQ(control<QLineEdit>("edtKeyFile")->text(), oldKey);
    EXPECT_NE(sandbox.readBytes("out/old.key"), oldKeyBytes);
    EXPECT_TRUE(LoadKeyFile(oldKey.toStdString(), KeyUse::Encoding).ok());
}

INSTANTIATE_TEST_SUITE_P(Faults, KeyCreationFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(FaultName(info.param.fault)); });

}  // namespace
}  // namespace veskarin::testing
