// The settings file under faults: a save at closing that cannot be written, and files that are
// damaged. The programs never write a damaged file, nor leave a half-written one.
#include <QFileInfo>

#include <tuple>

#include "imposed_fault.h"
#include "program_test.h"
#include "support/settings_home.h"

namespace veskarin::testing {
namespace {

const Program kPrograms[] = {Program::Encoder, Program::Decoder};

class ClosingFaults : public ProgramTest, public ::testing::WithParamInterface<std::tuple<Program, Fault>> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setProgram(std::get<0>(GetParam()));
    }
    QString settingsFolder() const { return QFileInfo(sandbox.settingsFile()).path(); }
};

// The position is given up quietly: the window still closes and the file stays as it was.
TEST_P(ClosingFaults, ThePositionIsGivenUpAndTheWindowCloses) {
    sandbox.writeSettings(QStringLiteral("100"), QStringLiteral("120"));
    const std::string installed = settingsBytes();
    start();
    window().show();
    window().move(300, 200);
    {
        const ImposedFault imposed(std::get<1>(GetParam()), settingsFolder());
        click("spbExit");
    }
    EXPECT_TRUE(window().ended());
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(settingsBytes(), installed);
    EXPECT_EQ(HiddenEntries(settingsFolder()), std::vector<std::string>());

    // The next start finds the settings whole; its closing saves the position again.
    start();
    EXPECT_TRUE(window().isEnabled());
    EXPECT_EQ(window().pos(), QPoint(100, 120));
    window().show();
    window().move(300, 200);
    click("spbExit");
    EXPECT_EQ(settingsBytes(), InstalledSettings("\"200\"", "\"300\""));
}

INSTANTIATE_TEST_SUITE_P(Faults, ClosingFaults,
                         ::testing::Combine(::testing::ValuesIn(kPrograms),
                                            ::testing::Values(Fault::FullDisk, Fault::ReadOnlyFolder)),
                         [](const auto& info) {
                             return ProgramName(std::get<0>(info.param)) + FaultName(std::get<1>(info.param));
                         });

const std::string kInstalled = InstalledSettings("\"120\"", "\"200\"");

std::string CutBefore(std::string_view mark) { return kInstalled.substr(0, kInstalled.find(mark)); }

struct DamageCase {
    const char* name;
    std::string settings;
    const char* sentence;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// A line that does not parse makes the whole key unreadable, as a damaged hive does: the key cannot
// be opened, so "properly". A value that parses but is not a string, as a number value in the
// registry, cannot be read as text: "correctly".
const DamageCase kDamages[] = {
    {"CutInTheLastValue", CutBefore("00\"\n"), "The application has not been installed properly."},
    {"CutAfterTheEqualsSign", CutBefore("\"200\""), "The application has not been installed properly."},
    {"CutInTheFirstValue", CutBefore("veskarin/bin"), "The application has not been installed properly."},
    {"LeftOfBinaryType", InstalledSettings("\"120\"", "hex:01"), "The application has not been installed correctly."},
    {"LeftOfAnUnknownType", InstalledSettings("\"120\"", "float:2.5"),
     "The application has not been installed properly."},
    {"LineThatCannotBeParsedInTheKey",
     "[software\\\\veskarin]\n\"InstallPath\"=\"/opt/veskarin/bin\"\nLastTopPos=120\n\"LastLeftPos\"=\"200\"\n",
     "The application has not been installed properly."},
};

class DamagedSettings : public ProgramTest, public ::testing::WithParamInterface<std::tuple<Program, DamageCase>> {};

TEST_P(DamagedSettings, DisableTheWindowUntilTheMessageEndsTheProgram) {
    const DamageCase& damage = std::get<1>(GetParam());
    sandbox.writeSettingsText(damage.settings);
    setProgram(std::get<0>(GetParam()));
    start();
    window().show();
    EXPECT_EQ(sentence(), damage.sentence);
    EXPECT_FALSE(window().isEnabled());
    EXPECT_TRUE(window().state().CloseOnMessageClose);

    window().close();  // the close box takes no input either
    EXPECT_FALSE(window().ended());

    messageWindow().close();
    EXPECT_TRUE(window().ended());
    EXPECT_EQ(settingsBytes(), damage.settings) << "a damaged file is never written";
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSettings,
                         ::testing::Combine(::testing::ValuesIn(kPrograms), ::testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                             return ProgramName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace veskarin::testing
