/*
 * Checks how key file bytes become a key and when they are refused. Most cases start from one
 * known good key, change a few bytes of it, and compare what ParseKeyFile returns with the
 * version, width and codes written beside the case. The key's use matters too: a code with more
 * digits than the width still loads for decoding but not for encoding. The last tests go through
 * LoadKeyFile on real files, where a file that cannot be read gets a different message from one
 * whose bytes are refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "core/key_table.h"
#include "core/messages.h"
#include "test_support.h"

namespace veskarin {
namespace {

using testing::KeyFileBytes;
using testing::SequentialCodes;

// One row of the table. The defaults describe the created key, so a row names only what its change
// alters. Rows are filled by position, so a new field in the middle would shift the values of the
// longer rows.
struct KeyFileCase {
    std::string name;
    std::string bytes;
    bool loads;
    // What a key that loads holds.
    std::string version = "01";
    int width = 4;
    std::uint16_t first = 1000;
    // The codes count up by one from 1000 over 7910 cells, so the last is 1000 + 7909 = 8909.
    std::uint16_t last = 8909;
};

// Works on its own copy, so the good key stays whole for the next row. An offset past the end
// makes insert throw.
std::string Inserted(std::string bytes, std::size_t at, std::string_view what) { return bytes.insert(at, what); }

// The offset must lie inside the string, as it is not checked here.
std::string Replaced(std::string bytes, std::size_t at, char with) {
    bytes[at] = with;
    return bytes;
}

// Offsets count from a four-character header followed by four characters per code. Offset 10 is
// thus the third digit of the second code, and end - 4 the first digit of the last one.
std::vector<KeyFileCase> KeyFileCases() {
    const KeyCodes codes = SequentialCodes();
    const std::string good = RenderKeyFile(codes);
    const std::size_t end = good.size();
    const std::string codesAlone = good.substr(4);
    // The last code may be cut short where the others may not: with a carriage return at end - 2,
    // "8909" is read as "89". With the break at end - 4 nothing is left of it and the key is
    // refused. Codes keep their low 16 bits, so 70000 becomes 4464 and -1 becomes 65535. The
    // literal with byte 26 is split in two because the hex escape would otherwise take the 4 after
    // it as another digit.
    return {
        {"as created", good, true},
        {"line break appended", good + "\r\n", true},
        {"line feed appended", good + "\n", true},
        {"anything after the last code", good + "rubbish", true},
        {"byte 26 and rubbish appended", good + "\x1a\r\nxx", true},
        {"line break after the header", Inserted(good, 4, "\r\n"), false},
        {"carriage return before the last code", Inserted(good, end - 4, "\r"), false},
        {"carriage return inside the last code", Inserted(good, end - 2, "\r"), true, "01", 4, 1000, 89},
        {"byte 26 inside the last code", Inserted(good, end - 3, "\x1a"), true, "01", 4, 1000, 8},
        {"line feed inside a code", Inserted(good, 6, "\n"), false},
        {"line feed in place of the last digit", Replaced(good, end - 1, '\n'), false},
        {"letter in a code", Replaced(good, 10, 'x'), false},
        {"letter in the last code", Replaced(good, end - 1, 'x'), false},
        {"last code alone with a leading space", Replaced(good, end - 4, ' '), true, "01", 4, 1000, 909},
        {"ends inside the last code", good.substr(0, end - 3), true, "01", 4, 1000, 8},
        {"ends one digit short", good.substr(0, end - 1), true, "01", 4, 1000, 890},
        {"ends right before the last code", good.substr(0, end - 4), false},
        {"ends halfway", good.substr(0, end / 2), false},
        {"empty", "", false},
        {"header of three characters", "011", false},
        {"header alone", "0114", false},
        {"code width 0", "0110" + codesAlone, false},
        {"code width a letter", "011A" + codesAlone, false},
        {"any minor version character", "01x4" + codesAlone, true},
        {"carriage return as minor version", "01\r4" + codesAlone, false},
        {"byte 26 as minor version",
         std::string("01\x1a"
                     "4") +
             codesAlone,
         false},
        {"version of a space and 1", " 114" + codesAlone, true, " 1"},
        {"version of a plus sign and 1", "+114" + codesAlone, true, "+1"},
        {"version of 1 and a space", "1 14" + codesAlone, false},
        {"version of letters", "ab14" + codesAlone, false},
        {"code with a leading space", KeyFileBytes("0114", codes, 4, " 999"), true, "01", 4, 999},
        {"code with leading zeros", KeyFileBytes("0114", codes, 4, "0999"), true, "01", 4, 999},
        {"code in the dollar form", KeyFileBytes("0114", codes, 4, "$3E8"), true, "01", 4, 1000},
        {"negative code", KeyFileBytes("0114", codes, 4, "-001"), true, "01", 4, 65535},
        {"code with a trailing space", KeyFileBytes("0114", codes, 4, "999 "), false},
        {"code with an inner space", KeyFileBytes("0114", codes, 4, "9 99"), false},
        {"width 7 with seven nines", KeyFileBytes("0117", codes, 7, "9999999"), false},
        {"width 8 with seven nines after a zero", KeyFileBytes("0118", codes, 8, "09999999"), false},
        {"width 6 with six nines", KeyFileBytes("0116", codes, 6, "999999"), true, "01", 6,
         static_cast<std::uint16_t>(999999)},
        {"width 7 with a large value", KeyFileBytes("0117", codes, 7, "9999998"), true, "01", 7,
         static_cast<std::uint16_t>(9999998)},
        {"width 5 above 65535", KeyFileBytes("0115", codes, 5, "70000"), true, "01", 5, 70000 - 65536},
        {"width 9 with all bits set", KeyFileBytes("0119", codes, 9, "$FFFFFFFF"), true, "01", 9, 65535},
    };
}

TEST(ParseKeyFile, AcceptsOrRefusesAsTheReaderMust) {
    for (const auto& c : KeyFileCases()) {
        SCOPED_TRACE(c.name);
        // Decoding is the use that lets the wide codes through; for encoding, the row with "-001"
        // would be refused.
        const auto key = ParseKeyFile(c.bytes, KeyUse::Decoding);
        // Has to end the test on a mismatch, since the lines below use the key or the failure
        // according to the expected outcome.
        ASSERT_EQ(key.ok(), c.loads);
        if (!c.loads) {
            EXPECT_EQ(key.failure(), messages::kKeyFileUnreadable);
            continue;
        }
        EXPECT_EQ(key->version, c.version);
        EXPECT_EQ(key->codeWidth, c.width);
        EXPECT_EQ(key->codes.front(), c.first);
        EXPECT_EQ(key->codes.back(), c.last);
        const KeyCodes expected = SequentialCodes();
        // Leaves out the first and last code, which the rows change and the two lines above have
        // checked. The rest must be untouched by a change at either end.
        EXPECT_TRUE(std::equal(key->codes.begin() + 1, key->codes.end() - 1, expected.begin() + 1));
    }
}

// A code of another form anywhere among plain ones: the codes on both sides of it are read as well.
TEST(ParseKeyFile, ReadsTheCodesAroundACodeOfAnotherForm) {
    const KeyCodes codes = SequentialCodes();
    // Each code is exactly as long as its width, so putting it in a cell moves no other code.
    const struct {
        const char* name;
        int width;
        std::string code;
        std::optional<std::uint16_t> value;  // none when the key is refused
    } forms[] = {
        {"leading space", 4, " 999", 999},
        {"plus sign", 4, "+999", 999},
        {"dollar form", 4, "$3E7", 999},
        {"negative", 4, "-001", 65535},
        {"letter", 4, "99x9", std::nullopt},
        {"seven digits above a million", 7, "1234567", static_cast<std::uint16_t>(1234567)},
        {"seven nines", 7, "9999999", std::nullopt},
        {"seven nines after a zero", 8, "09999999", std::nullopt},
        {"nine digits", 9, "123456789", static_cast<std::uint16_t>(123456789)},
    };
    for (const auto& form : forms) {
        // The second cell, one in the middle and the last but one, so that plain codes stand on
        // both sides of the odd one.
        for (const std::size_t cell : {std::size_t{1}, std::size_t{4000}, static_cast<std::size_t>(kCellCount) - 2}) {
            SCOPED_TRACE(std::string(form.name) + " at cell " + std::to_string(cell));
            std::string bytes = KeyFileBytes("011" + std::to_string(form.width), codes, form.width);
            // At width 4, cell 4000 starts at byte 4 + 4000 * 4 = 16004.
            bytes.replace(detail::kKeyHeaderLength + cell * form.width, form.code.size(), form.code);
            const auto key = ParseKeyFile(bytes, KeyUse::Decoding);
            ASSERT_EQ(key.ok(), form.value.has_value());
            if (!key.ok()) continue;
            KeyCodes expected = codes;
            // Only this cell may differ; the comparison below covers the whole key, neighbours
            // included.
            expected[cell] = *form.value;
            EXPECT_TRUE(std::equal(key->codes.begin(), key->codes.end(), expected.begin()));
        }
    }
}

// Decoding takes every key the reader accepts; encoding refuses one with a code wider than its width.
TEST(ParseKeyFile, RefusesToEncodeOnlyWithACodeWiderThanTheWidth) {
    const KeyCodes codes = SequentialCodes();
    // "0009" gives 9, which fits in four digits. "-001" gives 65535, which needs five and so
    // cannot be written at width 4.
    const struct {
        const char* name;
        std::string bytes;
        bool encodes;
    } cases[] = {
        {"created key", RenderKeyFile(codes), true},
        {"width 5", KeyFileBytes("0115", codes, 5), true},
        {"short code", KeyFileBytes("0114", codes, 4, "0009"), true},
        {"negative code, wraps to five digits", KeyFileBytes("0114", codes, 4, "-001"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shows that a later refusal comes from the use and not from the bytes, and guards the
        // value() call below.
        ASSERT_TRUE(ParseKeyFile(c.bytes, KeyUse::Decoding).ok());
        const auto forEncoding = ParseKeyFile(c.bytes, KeyUse::Encoding);
        EXPECT_EQ(forEncoding.ok(), c.encodes);
        // The check on a key already decoded must agree with the parser's verdict for encoding.
        EXPECT_EQ(detail::CodesFitCodeWidth(ParseKeyFile(c.bytes, KeyUse::Decoding).value()), c.encodes);
        if (!c.encodes) {
            EXPECT_EQ(forEncoding.failure(), messages::kKeyFileUnreadable);
        }
    }
}

// GoogleTest builds a new fixture for each test, so each works in a TempDir object of its own.
class LoadKeyFileTest : public ::testing::Test {
protected:
    testing::TempDir dir;
};

TEST_F(LoadKeyFileTest, ReadsAGoodFileAsItsBytesParse) {
    const std::string bytes = RenderKeyFile(GenerateKey());
    // The file has a line break that the bytes parsed below lack, so equal codes also show that it
    // is ignored on the way through a file.
    testing::WriteFile(dir.file("good.key"), bytes + "\r\n");
    const auto key = LoadKeyFile(dir.file("good.key"), KeyUse::Encoding);
    ASSERT_TRUE(key.ok()) << key.failure();
    EXPECT_EQ(key->codes, ParseKeyFile(bytes, KeyUse::Encoding)->codes);
}

TEST_F(LoadKeyFileTest, RefusesAKeyTooWideToEncodeWith) {
    // The first code becomes 65535, too wide for width 4. The file itself is readable, so the
    // refusal must carry the unreadable message and not the not-found one.
    testing::WriteFile(dir.file("wide.key"), KeyFileBytes("0114", SequentialCodes(), 4, "-001"));
    EXPECT_TRUE(LoadKeyFile(dir.file("wide.key"), KeyUse::Decoding).ok());
    EXPECT_EQ(LoadKeyFile(dir.file("wide.key"), KeyUse::Encoding).failure(), messages::kKeyFileUnreadable);
}

TEST_F(LoadKeyFileTest, ReportsAnyFileItCannotReadAsNotFound) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A
    // loader that simply opened and waited would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // Besides the FIFO: a name that does not exist, a folder, an empty name and a file in a folder
    // that does not exist.
    for (const std::string& name :
         {dir.file("missing.key"), dir.path(), std::string(), dir.file("fifo"), dir.file("no/such/folder.key")}) {
        SCOPED_TRACE(name);
        const auto key = LoadKeyFile(name, KeyUse::Decoding);
        ASSERT_FALSE(key.ok());
        EXPECT_EQ(key.failure(), messages::kKeyFileNotFound);
    }
}

TEST_F(LoadKeyFileTest, ReportsAFileWithoutReadPermissionAsNotFound) {
    testing::WriteFile(dir.file("locked.key"), RenderKeyFile(SequentialCodes()));
    // Comes after the writing, since mode 0 takes away write permission as well.
    ASSERT_EQ(::chmod(dir.file("locked.key").c_str(), 0), 0);
    // Needs a name: an unnamed temporary would be destroyed before the load on the next line.
    const testing::PermissionsBindRoot bound;  // as root reads every file
    EXPECT_EQ(LoadKeyFile(dir.file("locked.key"), KeyUse::Decoding).failure(), messages::kKeyFileNotFound);
}

}  // namespace
}  // namespace veskarin
