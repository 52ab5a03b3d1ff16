/*
 * Tests the verdict on a code and the removal of white space from it. A table of codes goes
 * through CheckCode whole and through CodeChecker one byte at a time, for a loaded and a pasted
 * code, and both must give the sentence that Expected picks for the row. A second test builds
 * random strings from a fixed seed and holds RemoveWhiteSpace and AllDigits to a result worked out
 * byte by byte. The two tests share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/code_check.h"
#include "core/messages.h"

namespace veskarin {
namespace {

// The outcome without regard to where the code came from; Expected adds the source to it.
enum class Verdict { Passes, Nothing, WrongFormat, WrongVersion };

struct CheckCase {
    // A plain literal ends at its first zero byte, so the row with such a byte inside passes its
    // length, 9, as well.
    std::string_view code;
    Verdict verdict;
};

Failure Expected(Verdict verdict, CodeSource source) {
    const bool file = source == CodeSource::File;
    switch (verdict) {
        case Verdict::Passes: return std::nullopt;
        case Verdict::Nothing: return file ? messages::kNothingToLoad : messages::kNothingToPaste;
        case Verdict::WrongFormat: return file ? messages::kLoadWrongFormat : messages::kPasteWrongFormat;
        case Verdict::WrongVersion: return file ? messages::kLoadWrongVersion : messages::kPasteWrongVersion;
    }
    return std::nullopt;
}

class CheckCodeTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCodeTest, GivesTheSentenceOfTheFirstFailingTestInBothModes) {
    const auto& c = GetParam();
    for (const CodeSource source : {CodeSource::File, CodeSource::Clipboard}) {
        SCOPED_TRACE(source == CodeSource::File ? "loaded" : "pasted");
        EXPECT_EQ(CheckCode(c.code, source), Expected(c.verdict, source));
        // The same verdict when the code arrives a byte at a time.
        CodeChecker checker;
        // Each view covers a loop variable that is gone after its turn, so feed must be done with
        // the byte when it returns.
        for (const char c2 : c.code) checker.feed(std::string_view(&c2, 1));
        EXPECT_EQ(checker.finish(source), Expected(c.verdict, source));
    }
}

// The fourth digit is the width of the groups after it: "01151234512345" has width 5 and ten
// digits, two groups, while "01131234" has width 3 and one digit left over. The rows also fix the
// order of the tests: "02141234x" is a wrong format for its last byte although its version is
// wrong too, and "021" is a wrong version before its length counts. Literals are split after a hex
// escape, which would otherwise swallow the digits that follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckCodeTest,
    ::testing::Values(CheckCase{"", Verdict::Nothing}, CheckCase{"0114", Verdict::Passes},
                      CheckCase{"011412345678", Verdict::Passes},
                      CheckCase{"0194", Verdict::Passes},  // the third character is not tested
                      CheckCase{"0113123", Verdict::Passes}, CheckCase{"01151234512345", Verdict::Passes},
                      // White space anywhere is passed over: the digits alone are checked.
                      CheckCase{"01141234\r\n", Verdict::Passes}, CheckCase{"01141234\n", Verdict::Passes},
                      CheckCase{"0114 1234", Verdict::Passes}, CheckCase{" \t0\r1\n14\r\n12 34 ", Verdict::Passes},
                      CheckCase{" \t\r\n", Verdict::Nothing}, CheckCase{"\n1\n", Verdict::WrongFormat},
                      CheckCase{" 2 ", Verdict::WrongVersion}, CheckCase{"0 1 1", Verdict::WrongFormat},
                      CheckCase{"0114 123", Verdict::WrongFormat}, CheckCase{"0 2 1 4", Verdict::WrongVersion},
                      // Any other byte is still a wrong format, white space around it or not.
                      CheckCase{" x ", Verdict::WrongFormat}, CheckCase{"0114\v1234", Verdict::WrongFormat},
                      CheckCase{"0114\f1234", Verdict::WrongFormat},
                      CheckCase{"0114\xc2\xa0"
                                "1234",
                                Verdict::WrongFormat},
                      CheckCase{"\xef\xbb\xbf"
                                "01141234",
                                Verdict::WrongFormat},
                      CheckCase{"> 01141234", Verdict::WrongFormat},
                      CheckCase{std::string_view("0114\0"
                                                 "1234",
                                                 9),
                                Verdict::WrongFormat},
                      CheckCase{"a114", Verdict::WrongFormat},  // a non-digit is found before the version
                      CheckCase{"02141234x", Verdict::WrongFormat}, CheckCase{"011A", Verdict::WrongFormat},
                      CheckCase{"1", Verdict::WrongFormat}, CheckCase{"0", Verdict::WrongVersion},
                      CheckCase{"2", Verdict::WrongVersion}, CheckCase{"01", Verdict::WrongFormat},
                      CheckCase{"11", Verdict::WrongVersion}, CheckCase{"10", Verdict::WrongVersion},
                      CheckCase{"011", Verdict::WrongFormat}, CheckCase{"021", Verdict::WrongVersion},
                      CheckCase{"0214", Verdict::WrongVersion}, CheckCase{"1114", Verdict::WrongVersion},
                      CheckCase{"0110", Verdict::WrongFormat}, CheckCase{"01101234", Verdict::WrongFormat},
                      CheckCase{"01141", Verdict::WrongFormat}, CheckCase{"0114123", Verdict::WrongFormat},
                      CheckCase{"01131234", Verdict::WrongFormat}));

// Against the plain rule, a byte at a time: over every mix of digits, white space and other bytes, at
// every place of the blocks the fast path moves whole.
TEST(RemoveWhiteSpace, KeepsEveryOtherByteInOrder) {
    std::mt19937 random(22);
    const std::string alphabet = std::string("0123456789 \t\r\nx>\xa0\v") + '\0';
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % (round % 10 == 0 ? 3000 : 200), '0');  // now and then over blocks of 1024
        // The first 14 characters of the alphabet are the digits and the white space, so their
        // order matters. Round 0 draws up to 2999 bytes from all 19 characters; round 1 draws up
        // to 199, about one in 40 from the first 14 and the rest plain digits.
        const std::size_t kinds = round % 3 == 0 ? alphabet.size() : 14;    // most rounds digits and white space alone
        const unsigned sparse = round % 2 == 0 ? 1 : 40;                    // now and then long runs of digits between
        for (char& c : bytes)
            c = random() % sparse == 0 ? alphabet[random() % kinds] : static_cast<char>('0' + random() % 10);
        std::string expected;
        for (const char c : bytes) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') expected += c;
        }
        std::string cleaned = bytes;
        const KeptBytes kept = RemoveWhiteSpace(cleaned.data(), cleaned.size());
        // The kept bytes now stand at the front of the same buffer, so the leftover tail is cut
        // off before comparing.
        cleaned.resize(kept.length);
        ASSERT_EQ(cleaned, expected) << "from " << ::testing::PrintToString(bytes);
        // all_of is true for an empty string, so white space alone must also count as digits
        // alone.
        const bool digitsAlone =
            std::all_of(expected.begin(), expected.end(), [](char c) { return c >= '0' && c <= '9'; });
        EXPECT_EQ(kept.digitsAlone, digitsAlone) << "from " << ::testing::PrintToString(bytes);
        EXPECT_EQ(AllDigits(expected), digitsAlone) << "from " << ::testing::PrintToString(bytes);
    }
}

}  // namespace
}  // namespace veskarin
