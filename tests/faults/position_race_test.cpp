// Two programs saving their position at the same moment: the settings file stays whole at every
// moment, and it holds one program's position, never the left edge of one beside the top edge of
// the other. A program reading its settings meanwhile reads one program's whole position too.
#include <QProcess>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/file_bytes.h"
#include "shell/widgets/placement.h"
#include "settings/registry_file.h"
#include "support/sandbox.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace veskarin::testing {
namespace {

using Position = std::pair<std::string, std::string>;  // left, top

constexpr int kSavesEach = 40;
// Enough saves that a reader taking the two edges from two readings would meet a mixed pair.
constexpr int kReaderRaceSaves = 400;

class PositionRace : public ::testing::Test {
protected:
    Sandbox sandbox;
    const std::array<Position, 2> saved = {Position{"100", "200"}, Position{"300", "400"}};
    const std::set<Position> allowed = {Position{"7", "7"}, saved[0], saved[1]};
    std::array<QProcess, 2> programs;

    // Two programs, each saving its own position `times` times, both started at once.
    void startSaving(int times) {
        sandbox.writeSettings(QStringLiteral("7"), QStringLiteral("7"));
        for (std::size_t i = 0; i < programs.size(); ++i) {
            programs[i].start(QStringLiteral(POSITION_SAVER),
                              {QString::fromStdString(saved[i].first), QString::fromStdString(saved[i].second),
                               QString::number(times)});
        }
        for (QProcess& program : programs) {
            ASSERT_TRUE(program.waitForReadyRead(10000)) << program.readAllStandardError().toStdString();
        }
        for (QProcess& program : programs) program.write("go\n");
    }

    bool saving() const {
        return programs[0].state() != QProcess::NotRunning || programs[1].state() != QProcess::NotRunning;
    }

    void waitALittle() {
        for (QProcess& program : programs) program.waitForFinished(1);
    }

    void expectBothSavedWell() {
        for (QProcess& program : programs) {
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        }
    }

    // The file as another program would read it now; the test fails unless it is whole.
    std::optional<Position> positionNow(const std::string& installed) {
        const auto content = ReadFileBytes(sandbox.settingsFile().toStdString());
        if (!content) {
            ADD_FAILURE() << "the settings file is missing";
            return std::nullopt;
        }
        const RegistryFile file = RegistryFile::Parse(*content);
        const auto left = file.readString("software\\veskarin", "LastLeftPos");
        const auto top = file.readString("software\\veskarin", "LastTopPos");
        if (!left || !top || content->find(installed) == std::string::npos) {
            ADD_FAILURE() << "the settings file is not whole:\n" << *content;
            return std::nullopt;
        }
        return Position{*left, *top};
    }
};

TEST_F(PositionRace, TheFileHoldsOneProgramsWholePositionAtEveryMoment) {
    const std::string installPathLine = "\"InstallPath\"=\"/opt/veskarin/bin\"\n";
    ASSERT_NO_FATAL_FAILURE(startSaving(kSavesEach));
    ASSERT_NE(ReadFile(sandbox.settingsFile().toStdString()).find(installPathLine), std::string::npos);

    std::set<Position> seen;
    while (saving()) {
        // A broken file is told once.
        const auto position = HasFailure() ? std::nullopt : positionNow(installPathLine);
        if (position) seen.insert(*position);
        waitALittle();
    }
    expectBothSavedWell();
    for (const Position& position : seen) {
        EXPECT_TRUE(allowed.count(position)) << "left " << position.first << " beside top " << position.second;
    }
    const auto last = positionNow(installPathLine);
    ASSERT_TRUE(last);
    EXPECT_TRUE(*last == saved[0] || *last == saved[1]) << "left " << last->first << ", top " << last->second;
}

// A program starting or closing while the other saves: its settings check reads the left and the top
// edge from one version of the file, never one program's left edge beside the other's top edge.
TEST_F(PositionRace, AReaderSeesOneProgramsWholePosition) {
    ASSERT_NO_FATAL_FAILURE(startSaving(kReaderRaceSaves));
    WindowPlacement reader;
    std::set<Position> seen;
    int reads = 0;
    while (saving()) {
        const Failure failure = reader.ReadSettings();
        ASSERT_FALSE(failure) << *failure;
        seen.insert({reader.SavedLeft(), reader.SavedTop()});
        ++reads;
        if (reads % 16 == 0) waitALittle();
    }
    expectBothSavedWell();
    for (const Position& position : seen) {
        EXPECT_TRUE(allowed.count(position)) << "left " << position.first << " beside top " << position.second;
    }
    EXPECT_GT(seen.size(), 1u) << "the reads never met a save; " << reads << " reads";
}

}  // namespace
}  // namespace veskarin::testing
