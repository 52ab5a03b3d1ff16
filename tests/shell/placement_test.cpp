/*
 * Checks how a window's position is restored from and saved to the settings file, and which
 * sentence appears when the settings cannot be used. A test usually writes the file through the
 * fixture's home, calls restore() or save() on a Program, then looks at the window, the collected
 * sentences and the file's text. Programs in one test share nothing but that file, so one sees
 * what another saved only by reading it.
 */
#include "shell/widgets/placement.h"

#include "qt_printing.h"

#include "shell/text/window_messages.h"
#include "support/file_size_limit.h"
#include "support/settings_home.h"

#include <QWidget>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace veskarin {
namespace {

using testing::InstalledSettings;

// One program's side: its main window and the sentences it showed, as its window shows them.
struct Program {
    // resize() does not set Qt::WA_Moved, so the attribute later tells whether anything has moved
    // the window.
    Program() { window.resize(300, 200); }
    void restore() { show(placement.RestorePosition(window)); }
    void save() { show(placement.SavePosition(window)); }
    // No failure adds nothing, so an empty list means that every call so far succeeded.
    void show(const Failure& failure) {
        if (failure) sentences.emplace_back(*failure);
    }

    std::vector<std::string> sentences;
    QWidget window;
    WindowPlacement placement;
};

class PlacementTest : public ::testing::Test {
protected:
    // As a fixture member it is set up before the test body and outlives the Programs created
    // there.
    testing::SettingsHome home;
};

// Counts the times a file is opened, by anyone, through the kernel's file events.
class OpenCounter {
public:
    // The file must exist before the watch is added, so write the settings first. IN_NONBLOCK
    // makes read() fail on an empty queue instead of waiting, which ends the loop in
    // opensSinceLastAsked().
    explicit OpenCounter(const std::string& path) : events_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Closes are watched too: the kernel merges identical events that follow each other unread.
        if (events_ < 0 || ::inotify_add_watch(events_, path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
            ADD_FAILURE() << "cannot watch " << path;
        }
    }
    ~OpenCounter() {
        if (events_ >= 0) ::close(events_);
    }
    // A copy would close the same descriptor a second time.
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // The opens since the last call.
    int opensSinceLastAsked() {
        int opens = 0;
        // Aligned because the events are read in place through a cast pointer.
        alignas(inotify_event) std::array<char, 4096> buffer{};
        for (ssize_t got; (got = ::read(events_, buffer.data(), buffer.size())) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                // Closes are read only to be skipped. Open, close, open, close counts 2; without
                // the closes, the two opens could merge into one event and count 1.
                if (event->mask & IN_OPEN) ++opens;
                // Events differ in length: the header is followed by len bytes of name, so both
                // are needed to reach the next one.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int events_;
};

// A large settings file as a long-used Wine-style registry holds it: a key with many values, then
// many small keys, the programs' key among them.
std::string LargeSettings() {
    std::string text = "WINE REGISTRY Version 2\n[Software\\\\Big] 1700000000\n";
    // Appended piece by piece: g++ 12 warns falsely (-Wstringop-overflow) on "..." + std::string&&.
    for (int i = 0; i < 20000; ++i) text.append("\"Value").append(std::to_string(i)).append("\"=\"text\"\n");
    for (int i = 0; i < 20000; ++i) {
        text.append("\n[Software\\\\Small").append(std::to_string(i)).append("]\n\"Count\"=dword:0000007b\n");
        // Puts the programs' key in the middle of the small keys, with top 120 and left 300, so a
        // reader has to get past much unrelated text on both sides of it.
        if (i == 10000) text.append("\n").append(InstalledSettings("\"120\"", "\"300\""));
    }
    return text;
}

// One unusable state of the settings and the single sentence that both restore() and save() must
// show for it.
struct FailureCase {
    const char* name;
    std::optional<std::string> settings;  // nothing: no settings file at all
    std::string_view sentence;
};

// GoogleTest finds this by argument lookup and shows the case's name instead of the struct's raw
// bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// PlacementTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PlacementFailureTest : public PlacementTest, public ::testing::WithParamInterface<FailureCase> {};

// Comparing the whole list checks the count as well as the words: a sentence shown twice fails
// too.
TEST_P(PlacementFailureTest, ShowsTheSentenceOnceAndDisablesTheWindow) {
    if (GetParam().settings) home.writeSettings(*GetParam().settings);
    Program program;
    program.restore();
    EXPECT_EQ(program.sentences, std::vector<std::string>{std::string(GetParam().sentence)});
    EXPECT_FALSE(program.window.isEnabled());
    EXPECT_FALSE(program.window.testAttribute(Qt::WA_Moved));
}

TEST_P(PlacementFailureTest, SavesNothingWhenTheSettingsFail) {
    if (GetParam().settings) home.writeSettings(*GetParam().settings);
    Program program;
    // Gives the window a position worth saving, so an unchanged file shows that the write was held
    // back.
    program.window.move(10, 20);
    program.save();
    EXPECT_EQ(program.sentences, std::vector<std::string>{std::string(GetParam().sentence)});
    EXPECT_EQ(home.settingsText(), GetParam().settings.value_or(""));
}

// A missing file, key or value, or a line that cannot be parsed, gives kNotInstalledProperly; a
// value that is there but has the wrong type or is no integer gives kNotInstalledCorrectly. The
// top is checked even when left is -1 and the window would be centred anyway. "12 345" cut to five
// characters is "12 34", still no integer.
INSTANTIATE_TEST_SUITE_P(
    Settings, PlacementFailureTest,
    ::testing::Values(
        FailureCase{"NoFile", std::nullopt, messages::kNotInstalledProperly},
        FailureCase{"NoKey", "[software\\\\other]\n\"LastTopPos\"=\"0\"\n", messages::kNotInstalledProperly},
        FailureCase{"UnreadableKey", InstalledSettings("\"0\"", "\"-1\"") + "rubbish\n",
                    messages::kNotInstalledProperly},
        FailureCase{"NoInstallPath", "[software\\\\veskarin]\n\"LastTopPos\"=\"0\"\n\"LastLeftPos\"=\"-1\"\n",
                    messages::kNotInstalledProperly},
        FailureCase{"NoLastLeftPos",
                    "[software\\\\veskarin]\n\"InstallPath\"=\"/opt\"\n"
                    "\"LastTopPos\"=\"0\"\n",
                    messages::kNotInstalledProperly},
        FailureCase{"TopNotAnIntegerThoughUnused", InstalledSettings("\"abc\"", "\"-1\""),
                    messages::kNotInstalledCorrectly},
        FailureCase{"EmptyLeft", InstalledSettings("\"0\"", "\"\""), messages::kNotInstalledCorrectly},
        FailureCase{"LeftAsNumberValue", InstalledSettings("\"0\"", "dword:00000064"),
                    messages::kNotInstalledCorrectly},
        FailureCase{"TopAsBinaryValue", InstalledSettings("hex:31,32", "\"5\""), messages::kNotInstalledCorrectly},
        FailureCase{"LeftNotAnIntegerInFirstFive", InstalledSettings("\"0\"", "\"12 345\""),
                    messages::kNotInstalledCorrectly}),
    [](const auto& info) { return info.param.name; });

// The left value has the wrong type, so the read fails, yet the install path and the top read
// before it stay available.
TEST_F(PlacementTest, ReadsBeforeAFailingReadAreKept) {
    home.writeSettings(InstalledSettings("\"42\"", "dword:00000064"));
    Program program;
    EXPECT_TRUE(program.placement.ReadSettings().has_value());
    EXPECT_EQ(program.placement.InstallDir(), "/opt/veskarin/bin");
    EXPECT_EQ(program.placement.SavedTop(), "42");
}

// Top comes before left here, while QPoint takes left first: top 120 and left 300 give QPoint(300,
// 120).
struct PositionCase {
    const char* name;
    std::string top;
    std::string left;
    std::string leftKept;
    std::optional<QPoint> placedAt;  // nothing: the window keeps its centred placement
};

void PrintTo(const PositionCase& c, std::ostream* out) { *out << c.name; }

class PlacementPositionTest : public PlacementTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PlacementPositionTest, PlacesTheWindowAtTheSavedFiveCharacters) {
    // The top is written as a plain string and the left as str(2), so both kinds must be accepted.
    home.writeSettings(InstalledSettings('"' + GetParam().top + '"', "str(2):\"" + GetParam().left + '"'));
    Program program;
    program.restore();
    EXPECT_TRUE(program.sentences.empty());
    EXPECT_TRUE(program.window.isEnabled());
    EXPECT_EQ(program.placement.SavedLeft(), GetParam().leftKept);
    EXPECT_EQ(program.placement.InstallDir(), "/opt/veskarin/bin");
    // The attribute is checked besides pos(), because a position alone does not tell a placed
    // window from one left where it was.
    if (GetParam().placedAt) {
        EXPECT_TRUE(program.window.testAttribute(Qt::WA_Moved));
        EXPECT_EQ(program.window.pos(), *GetParam().placedAt);
    } else {
        EXPECT_FALSE(program.window.testAttribute(Qt::WA_Moved));
    }
}

// Left is cut to five characters before it is read as a number: "-12345x" becomes "-1234", so the
// x does no harm. Centring goes by the text "-1", not the number: "-01" also means -1 but places
// the window at x = -1.
INSTANTIATE_TEST_SUITE_P(
    Positions, PlacementPositionTest,
    ::testing::Values(PositionCase{"Plain", "120", "300", "300", QPoint(300, 120)},
                      PositionCase{"SixDigitsCutToFive", "100", "123456", "12345", QPoint(12345, 100)},
                      PositionCase{"SignAndFourDigitsKept", "7", "-12345x", "-1234", QPoint(-1234, 7)},
                      PositionCase{"MinusZeroOneIsNoCentring", "5", "-01", "-01", QPoint(-1, 5)},
                      PositionCase{"MinusOneKeepsItCentred", "5", "-1", "-1", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// The CR LF comment, the other key and the extra value must come back byte for byte. Only the two
// positions change, and the left one, stored as str(2), is written back as a plain string.
TEST_F(PlacementTest, SaveWritesBothPositionsAndKeepsEveryOtherLine) {
    const std::string others = "WINE REGISTRY Version 2\n; mine\r\n[software\\\\other]\n\"a\"=\"b\"\n";
    home.writeSettings(others + InstalledSettings("\"0\"", "str(2):\"-1\"") + "\"Extra\"=hex:01\n");
    Program program;
    program.window.move(250, -40);
    program.save();
    EXPECT_TRUE(program.sentences.empty());
    EXPECT_EQ(home.settingsText(), others + InstalledSettings("\"-40\"", "\"250\"") + "\"Extra\"=hex:01\n");
}

// Both programs restore before either saves, so the second save must replace the first one's 100,
// 100 with 300, 200.
TEST_F(PlacementTest, TheProgramClosedLastDecidesWhereBothOpen) {
    home.writeSettings(InstalledSettings("\"0\"", "\"-1\""));
    Program encoder;
    Program decoder;
    encoder.restore();
    decoder.restore();
    encoder.window.move(100, 100);
    encoder.save();
    decoder.window.move(300, 200);
    decoder.save();

    Program nextEncoder;
    nextEncoder.restore();
    EXPECT_EQ(nextEncoder.window.pos(), QPoint(300, 200));

    // Closed at left -1, a window opens centred next time.
    nextEncoder.window.move(-1, 50);
    // Writes "-1" as the left position, the same text that stands for centring.
    nextEncoder.save();
    Program nextDecoder;
    nextDecoder.restore();
    EXPECT_EQ(nextDecoder.placement.SavedLeft(), "-1");
    EXPECT_FALSE(nextDecoder.window.testAttribute(Qt::WA_Moved));
    for (const Program* program : {&encoder, &decoder, &nextEncoder, &nextDecoder}) {
        EXPECT_TRUE(program->sentences.empty());
    }
}

// Unlike unusable settings, a failed write shows no sentence, and the old file must survive whole,
// neither cut short nor partly overwritten.
TEST_F(PlacementTest, RefusedWriteIsGivenUpQuietly) {
    const std::string original = InstalledSettings("\"0\"", "\"-1\"") + "; a longer file\n";
    home.writeSettings(original);
    Program program;
    program.window.move(250, 40);
    {
        // The inner block ends the limit before the file is compared.
        FileSizeLimit fullDisk(16);
        program.save();
    }
    EXPECT_TRUE(program.sentences.empty());
    EXPECT_EQ(home.settingsText(), original);
}

// Every check reads the file once, however large: the left and the top edge then come from one
// version of it, and a large file costs one parse.
TEST_F(PlacementTest, EachCheckReadsALargeFileOnce) {
    home.writeSettings(LargeSettings());
    Program program;
    // Created after the file is written, so that the writing is not counted.
    OpenCounter opens(home.settingsFile());
    program.restore();
    EXPECT_EQ(opens.opensSinceLastAsked(), 1);
    EXPECT_EQ(program.window.pos(), QPoint(300, 120));
    EXPECT_EQ(program.placement.ReadSettings(), std::nullopt);  // the key is open now
    // The earlier call emptied the queue, so this counts the second read alone.
    EXPECT_EQ(opens.opensSinceLastAsked(), 1);
    EXPECT_TRUE(program.sentences.empty());
}

// At closing, the settings are validated afresh: what the other program left there counts.
TEST_F(PlacementTest, SaveChecksTheSettingsAgain) {
    home.writeSettings(InstalledSettings("\"0\"", "\"-1\""));
    Program program;
    program.restore();
    // "left" is no integer, so save() must fail here although restore() succeeded with the earlier
    // text.
    const std::string damaged = InstalledSettings("\"0\"", "\"left\"");
    home.writeSettings(damaged);
    program.save();
    EXPECT_EQ(program.sentences, std::vector<std::string>{std::string(messages::kNotInstalledCorrectly)});
    EXPECT_EQ(home.settingsText(), damaged);
}

}  // namespace
}  // namespace veskarin
