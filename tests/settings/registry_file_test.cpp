/*
 * Parses registry text, looks up keys and values in it, changes them and compares the serialized
 * text. Two tables cover reading: one for the state of a whole key, one for single value lines.
 * The rewriting tests build on the same rules: a broken line spoils the key it stands in and no
 * other, and text that was not changed comes back byte for byte. The last test damages a sample at
 * every position and runs the same calls on it.
 */
#include "settings/registry_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veskarin {
namespace {

using KeyState = RegistryFile::KeyState;
using ValueType = RegistryFile::ValueType;

// The path as callers pass it, with one backslash; in the file each backslash of a path is
// doubled.
constexpr std::string_view kProgramKey = "software\\veskarin";

// Lines ahead of the first section, which must not disturb the search for a key. kMixedFile is
// built from this string at program start, so this one has to stay above it.
const std::string kWineHeader =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21\n"
    "\n"
    "#arch=win64\n";

// A whole file as text, and the state its veskarin key should have.
struct KeyCase {
    const char* name;
    std::string text;
    KeyState state;
};

// Shows the case's name in a failure message rather than the raw struct.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyStateTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyStateTest, TellsWhetherTheKeyCanBeRead) {
    EXPECT_EQ(RegistryFile::Parse(GetParam().text).stateOf(kProgramKey), GetParam().state);
}

// Missing means that no section header gives the path; Unreadable means that one does, but a line
// in it cannot be parsed, a value name comes twice or the key itself does. Names are compared
// without regard to case, so "Name" and "NAME" clash. SingleBackslashInPath has one backslash in
// the file, which does not spell the path, so the key is Missing and not Unreadable. In the last
// case rubbish stands before the key and in both its neighbours, and the key is still Found.
INSTANTIATE_TEST_SUITE_P(
    Files, KeyStateTest,
    ::testing::Values(
        KeyCase{"GoodFile", kWineHeader + "[software\\\\veskarin]\n\"InstallPath\"=\"/opt\"\n", KeyState::Found},
        KeyCase{"PathInOtherCase", "[Software\\\\VESKARIN]\n\"InstallPath\"=\"/opt\"\n", KeyState::Found},
        KeyCase{"TimestampAfterPath", "[software\\\\veskarin] 1700000000\n#time=1d9f\n", KeyState::Found},
        KeyCase{"CrLfLines", "[software\\\\veskarin]\r\n\"InstallPath\"=\"/opt\"\r\n", KeyState::Found},
        KeyCase{"EmptyFile", "", KeyState::Missing},
        KeyCase{"OnlyOtherKeys", "[software\\\\other]\n\"a\"=\"b\"\n", KeyState::Missing},
        KeyCase{"SingleBackslashInPath", "[software\\veskarin]\n", KeyState::Missing},
        KeyCase{"PathWithoutClosingBracket", "[software\\\\veskarin\n\"a\"=\"b\"\n", KeyState::Missing},
        KeyCase{"PathOfParentOnly", "[software]\n", KeyState::Missing},
        KeyCase{"UnknownTypeInKey", "[software\\\\veskarin]\n\"a\"=qword:01\n", KeyState::Unreadable},
        KeyCase{"GarbageLineInKey", "[software\\\\veskarin]\n\"a\"=\"b\"\nrubbish\n", KeyState::Unreadable},
        KeyCase{"UnknownEscapeInKey", "[software\\\\veskarin]\n\"a\"=\"x\\ny\"\n", KeyState::Unreadable},
        KeyCase{"UnterminatedText", "[software\\\\veskarin]\n\"a\"=\"x\n", KeyState::Unreadable},
        KeyCase{"TextAfterValue", "[software\\\\veskarin]\n\"a\"=\"x\" y\n", KeyState::Unreadable},
        KeyCase{"DwordOfNineDigits", "[software\\\\veskarin]\n\"a\"=dword:000000001\n", KeyState::Unreadable},
        KeyCase{"HexWithTrailingComma", "[software\\\\veskarin]\n\"a\"=hex:01,\n", KeyState::Unreadable},
        KeyCase{"ValueNamedTwiceInOtherCase", "[software\\\\veskarin]\n\"Name\"=\"1\"\n\"NAME\"=\"2\"\n",
                KeyState::Unreadable},
        KeyCase{"KeyGivenTwice", "[software\\\\veskarin]\n[Software\\\\Veskarin]\n", KeyState::Unreadable},
        KeyCase{"GarbageInOtherKeyAndPreamble",
                "rubbish\n[software\\\\other]\nrubbish\n[software\\\\veskarin]\n\"a\"=\"b\"\n"
                "[software\\\\third]\n\"broken\n",
                KeyState::Found}),
    [](const auto& info) { return info.param.name; });

// One value line with what findValue should give for it. The data holds the value's bytes, while
// text is what readString makes of them, empty where the value cannot be read as text.
struct ValueCase {
    const char* name;
    std::string line;
    ValueType type;
    std::string data;
    std::optional<std::string> text;  // as read by readString
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

class ValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, ReadsTypeDataAndText) {
    // The line is wrapped in a key of its own, so a line that did not parse would make the key
    // unreadable and findValue return null.
    const auto file = RegistryFile::Parse("[software\\\\veskarin]\n" + GetParam().line + "\n");
    // A line that starts with @ is the key's default value, which is looked up by the empty name.
    const std::string name = GetParam().line[0] == '@' ? "" : "v";
    const RegistryFile::Value* value = file.findValue(kProgramKey, name);
    // Ends the test on null, as the next lines read through the pointer.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, GetParam().type);
    EXPECT_EQ(value->data, GetParam().data);
    EXPECT_EQ(file.readString(kProgramKey, name), GetParam().text);
}

// A dword is kept as four bytes with the lowest first: 0000007b becomes 7b 00 00 00. TextUpToNull
// keeps all five bytes as data, but its text ends at the null, giving "12"; its literals are split
// because \034 would be read as one octal escape. Binary data has no text, except that a value
// without any bytes reads as an empty string.
INSTANTIATE_TEST_SUITE_P(
    Lines, ValueTest,
    ::testing::Values(
        ValueCase{"String", R"("v"="/home/ann/.local/bin")", ValueType::String, "/home/ann/.local/bin",
                  "/home/ann/.local/bin"},
        ValueCase{"Escapes", R"("v"="C:\\Tools \"new\"")", ValueType::String, "C:\\Tools \"new\"", "C:\\Tools \"new\""},
        ValueCase{"EmptyString", R"("v"="")", ValueType::String, "", ""},
        ValueCase{"TextUpToNull",
                  std::string("\"v\"=\"12\0"
                              "34\"",
                              11),
                  ValueType::String,
                  std::string("12\0"
                              "34",
                              5),
                  "12"},
        ValueCase{"ExpandString", R"("v"=str(2):"%HOME%")", ValueType::ExpandString, "%HOME%", "%HOME%"},
        ValueCase{"MultiString", R"("v"=str(7):"a")", ValueType::Binary, "a", std::nullopt},
        ValueCase{"Dword", "\"v\"=dword:0000007b", ValueType::Dword, std::string("\x7b\0\0\0", 4), std::nullopt},
        ValueCase{"Hex", "\"v\"=hex:01,ff", ValueType::Binary, "\x01\xff", std::nullopt},
        ValueCase{"OtherBinaryType", "\"v\"=hex(2):41,00", ValueType::Binary, std::string("A\0", 2), std::nullopt},
        ValueCase{"BinaryWithoutData", "\"v\"=hex:", ValueType::Binary, "", ""},
        ValueCase{"DefaultValue", R"(@="default")", ValueType::String, "default", "default"},
        ValueCase{"SpacesAround", "  \"v\"=\"x\"  \t", ValueType::String, "x", "x"}),
    [](const auto& info) { return info.param.name; });

// The InstallPath line under software\broken is good in itself. It is still not found, because the
// rubbish line after it makes the key unreadable.
TEST(RegistryFileLookup, FindsValueNamesInAnyCaseAndNothingOutsideAFoundKey) {
    const auto file = RegistryFile::Parse(
        "[software\\\\veskarin]\n\"InstallPath\"=\"/opt\"\n"
        "[software\\\\broken]\n\"InstallPath\"=\"/opt\"\nrubbish\n");
    ASSERT_NE(file.findValue(kProgramKey, "installpath"), nullptr);
    EXPECT_EQ(file.findValue(kProgramKey, "Missing"), nullptr);
    EXPECT_EQ(file.findValue("software\\broken", "InstallPath"), nullptr);
    EXPECT_EQ(file.findValue("software\\absent", "InstallPath"), nullptr);
}

// Comments, other keys, CR LF and LF endings mixed, and no line break at the very end.
const std::string kMixedFile = kWineHeader +
                               "[Software\\\\Other] 1700000000\r\n"
                               "\"LastLeftPos\"=\"5\"\r\n"
                               "\n"
                               "[Software\\\\Veskarin] 1700000001\n"
                               "#time=1d9f\n"
                               "\"InstallPath\"=str(2):\"/opt/v\"\n"
                               "; a comment\r\n"
                               "\"lastleftpos\"=dword:00000010\r\n"
                               "\"LastTopPos\"=\"7\"";

// The value is asked for as "LastLeftPos" but the file spells it in lower case. The file's
// spelling and the line's CR LF must stay, while the type changes from dword to string.
TEST(RegistryFileRewrite, ChangesOnlyTheValueLineAndKeepsItsNameAndEnding) {
    auto file = RegistryFile::Parse(kMixedFile);
    ASSERT_TRUE(file.setString(kProgramKey, "LastLeftPos", "a\\b \"c\""));
    ASSERT_TRUE(file.setString(kProgramKey, "LastTopPos", "-1"));
    std::string expected = kMixedFile;
    // Quotes and backslashes are escaped on writing: a\b "c" becomes a\\b \"c\" between the outer
    // quotes.
    expected.replace(expected.find("\"lastleftpos\"=dword:00000010"),
                     std::string("\"lastleftpos\"=dword:00000010").size(), "\"lastleftpos\"=\"a\\\\b \\\"c\\\"\"");
    expected.replace(expected.rfind("\"7\""), 3, "\"-1\"");
    EXPECT_EQ(file.Serialize(), expected);

    // Reads the written text back, to show that the escapes are undone. The other key has a value
    // of the same name, which must still be "5".
    const auto reread = RegistryFile::Parse(file.Serialize());
    EXPECT_EQ(reread.readString(kProgramKey, "LastLeftPos"), "a\\b \"c\"");
    EXPECT_EQ(reread.readString(kProgramKey, "LastTopPos"), "-1");
    EXPECT_EQ(reread.readString("software\\other", "LastLeftPos"), "5");
}

TEST(RegistryFileRewrite, UnchangedFileSerializesByteForByte) {
    // The sample mixes both line endings and has no break at its end, so a writer that evened out
    // either would fail here.
    EXPECT_EQ(RegistryFile::Parse(kMixedFile).Serialize(), kMixedFile);
}

// setString changes a value that is there and never adds one. It also refuses a line feed or a
// null character in the text, even though the parser accepts a null inside a quoted value.
TEST(RegistryFileRewrite, RefusesWhatItCannotWrite) {
    auto file = RegistryFile::Parse(kMixedFile);
    EXPECT_FALSE(file.setString(kProgramKey, "Absent", "1"));
    EXPECT_FALSE(file.setString("software\\absent", "InstallPath", "1"));
    EXPECT_FALSE(file.setString(kProgramKey, "LastTopPos", "1\n2"));
    EXPECT_FALSE(file.setString(kProgramKey, "LastTopPos", std::string("1\0", 2)));
    EXPECT_EQ(file.Serialize(), kMixedFile);

    // The line for "a" is good, but no value can be set in a key that is unreadable as a whole.
    auto unreadable = RegistryFile::Parse("[software\\\\veskarin]\n\"a\"=\"1\"\nrubbish\n");
    EXPECT_FALSE(unreadable.setString(kProgramKey, "a", "2"));
}

// The key stands in the file twice, once with rubbish in it and once in capitals. The new section
// takes the place of the first, the second goes with its value "z", and the text around them
// stays.
TEST(RegistryFileReplaceKey, PutsAFreshKeyInPlaceOfEveryOldSection) {
    const std::string before = "; top\n[software\\\\other]\n\"x\"=\"1\"\n";
    const std::string after = "[software\\\\third]\n\"y\"=\"2\"\n";
    auto file = RegistryFile::Parse(before + "[software\\\\veskarin]\nrubbish\n" + after +
                                    "[SOFTWARE\\\\veskarin]\n\"z\"=\"3\"\n");
    // The values are written in the order given, each as a quoted string.
    ASSERT_TRUE(file.replaceKey(kProgramKey, {{"InstallPath", "/a \"b\""}, {"LastTopPos", "0"}}));
    EXPECT_EQ(file.Serialize(), before +
                                    "[software\\\\veskarin]\n"
                                    "\"InstallPath\"=\"/a \\\"b\\\"\"\n"
                                    "\"LastTopPos\"=\"0\"\n" +
                                    after);
    EXPECT_EQ(file.stateOf(kProgramKey), KeyState::Found);
    EXPECT_EQ(file.readString(kProgramKey, "InstallPath"), "/a \"b\"");
}

// The last line first gets the break it lacks, then an empty line sets the new section apart.
// Without that break the header would join the old value's line and spoil it.
TEST(RegistryFileReplaceKey, AppendsAMissingKeyAfterALastLineWithoutBreak) {
    auto file = RegistryFile::Parse("[software\\\\other]\n\"x\"=\"1\"");
    ASSERT_TRUE(file.replaceKey(kProgramKey, {{"InstallPath", "/opt"}}));
    EXPECT_EQ(file.Serialize(),
              "[software\\\\other]\n\"x\"=\"1\"\n\n[software\\\\veskarin]\n\"InstallPath\"=\"/opt\"\n");
}

// The key exists and is readable here, so a replacement that removed the old section before
// checking the new values would show as a change.
TEST(RegistryFileReplaceKey, RefusesALineBreakAndLeavesTheFileAlone) {
    auto file = RegistryFile::Parse(kMixedFile);
    EXPECT_FALSE(file.replaceKey(kProgramKey, {{"InstallPath", "/a\nb"}}));
    EXPECT_EQ(file.Serialize(), kMixedFile);
}

// The parser meets whatever lies in the user's folder: every cut and every damaged byte of a real
// file must parse without harm, and give back the same bytes.
TEST(RegistryFileRobustness, EveryCutAndDamagedByteParses) {
    // Adds what kMixedFile lacks: hex data continued on a second line by a backslash, a default
    // value that is one escaped backslash, and a header with nothing but such a backslash. Cuts
    // and damage there fall in the middle of escapes and continued lines.
    const std::string sample = kMixedFile + "\n\"h\"=hex(7):61,00,\\\n  62\n@=\"\\\\\"\n[\\\\]\n";
    // Runs up to and including the full size, so both the empty text and the whole sample are
    // tried.
    for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
        const std::string text = sample.substr(0, cut);
        EXPECT_EQ(RegistryFile::Parse(text).Serialize(), text);
    }
    for (std::size_t at = 0; at < sample.size(); ++at) {
        // Characters that mean something in the format, with a null and a byte that is never valid
        // in UTF-8.
        for (char damage : {'\0', '\\', '"', '[', ']', '\n', '\xff', ':', '('}) {
            std::string text = sample;
            text[at] = damage;
            auto file = RegistryFile::Parse(text);
            // What these three calls return depends on where the damage fell, so their results are
            // not compared; they only have to come back.
            file.stateOf(kProgramKey);
            file.readString(kProgramKey, "InstallPath");
            file.setString(kProgramKey, "LastTopPos", "1");
            // Replacing does not need a readable key, so it must succeed after any damage, and the
            // new key must then be readable.
            EXPECT_TRUE(file.replaceKey(kProgramKey, {{"InstallPath", "/opt"}}));
            EXPECT_EQ(file.readString(kProgramKey, "InstallPath"), "/opt");
        }
    }
}

}  // namespace
}  // namespace veskarin
