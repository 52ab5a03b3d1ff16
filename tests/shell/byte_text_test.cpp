/*
 * Checks the conversion between raw bytes and the text shown for them, in both directions.
 * ToDisplay picks an encoding, UTF-8 where the bytes are valid UTF-8 and Windows-1252 otherwise,
 * and returns it with the text. FromDisplay needs that same encoding to get the bytes back, so the
 * two calls belong together. A last test covers the tab width of the memo.
 */
#include "shell/text/byte_text.h"

#include "qt_printing.h"

#include "shell/text/byte_memo.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <string>

namespace veskarin {
namespace {

TEST(ByteText, EveryByteSurvivesWindows1252) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    // Bytes such as a lone 0x80 are not valid UTF-8, so this string falls back to Windows-1252.
    // There one byte becomes one character, which is why the byte value serves as the index into
    // the text below.
    const DisplayText shown = ToDisplay(bytes);
    ASSERT_EQ(shown.encoding, TextEncoding::Windows1252);
    ASSERT_EQ(shown.text.size(), 256);
    EXPECT_EQ(FromDisplay(shown.text, shown.encoding), bytes);

    EXPECT_EQ(shown.text[0x80], QChar(0x20AC));  // euro sign
    EXPECT_EQ(shown.text[0x81], QChar(0x0081));  // undefined in Windows-1252, kept as itself
    EXPECT_EQ(shown.text[0x9F], QChar(0x0178));
    EXPECT_EQ(shown.text[0xE9], QChar(0x00E9));
}

struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ByteTextEncodingTest : public ::testing::TestWithParam<Case> {};

TEST_P(ByteTextEncodingTest, ShowsInTheRightEncodingAndComesBackWhole) {
    const DisplayText shown = ToDisplay(GetParam().bytes);
    EXPECT_EQ(shown.encoding, GetParam().encoding);
    EXPECT_EQ(FromDisplay(shown.text, shown.encoding), GetParam().bytes);
}

// The last four cases look like UTF-8 but break its rules: C0 AF is a two-byte form of a slash, ED
// A0 80 would be the surrogate U+D800, F4 90 80 80 would be U+110000, one past the end of Unicode,
// and E2 82 lacks its third byte. The case with a null passes its length, 3 + 1 + 1 + 1 = 6,
// because a plain literal would end at the null.
INSTANTIATE_TEST_SUITE_P(Texts, ByteTextEncodingTest,
                         ::testing::Values(Case{"Ascii", "Dear Ann,\r\n\tsee you", TextEncoding::Utf8},
                                           Case{"Utf8",
                                                "Gr\xc3\xbc\xc3\x9f"
                                                "e \xe2\x82\xac \xf0\x9f\x94\x91",
                                                TextEncoding::Utf8},
                                           Case{"Utf8WithMarkAndNull", std::string("\xef\xbb\xbfx\0y", 6),
                                                TextEncoding::Utf8},
                                           Case{"Windows1252Letters",
                                                "Gr\xfc\xdf"
                                                "e \x80",
                                                TextEncoding::Windows1252},
                                           Case{"OverlongSlash", "\xc0\xaf", TextEncoding::Windows1252},
                                           Case{"Surrogate", "\xed\xa0\x80", TextEncoding::Windows1252},
                                           Case{"BeyondUnicode", "\xf4\x90\x80\x80", TextEncoding::Windows1252},
                                           Case{"CutSequence", "ab\xe2\x82", TextEncoding::Windows1252}),
                         [](const auto& info) { return info.param.name; });

TEST(ByteText, TypedCharacterOutsideWindows1252TurnsTheWholeTextIntoUtf8) {
    const DisplayText shown = ToDisplay("caf\xe9");
    ASSERT_EQ(shown.encoding, TextEncoding::Windows1252);
    // Windows-1252 has the euro sign at 0x80, so the encoding holds and the accented letter stays
    // the single byte E9.
    EXPECT_EQ(FromDisplay(shown.text + QChar(0x20AC), shown.encoding), "caf\xe9\x80");
    // Omega has no place in Windows-1252, so all of the text changes over: the old E9 becomes C3
    // A9 as well, since a mix of both encodings could not be read back.
    EXPECT_EQ(FromDisplay(shown.text + QChar(0x03A9), shown.encoding), "caf\xc3\xa9\xce\xa9");
    EXPECT_EQ(FromDisplay(shown.text + QStringLiteral("\U0001F511"), shown.encoding), "caf\xc3\xa9\xf0\x9f\x94\x91");
}

TEST(ByteMemo, TabsStopEveryEightAverageCharactersOfItsFont) {
    ByteMemo memo;
    EXPECT_DOUBLE_EQ(memo.tabStopDistance(), 8 * QFontMetricsF(memo.font()).averageCharWidth());
    QFont larger = memo.font();
    larger.setPointSize(larger.pointSize() * 3);
    memo.setFont(larger);
    // The font changed after construction, so the distance has to be worked out again and not only
    // once at the start.
    EXPECT_DOUBLE_EQ(memo.tabStopDistance(), 8 * QFontMetricsF(larger).averageCharWidth());
}

}  // namespace
}  // namespace veskarin
