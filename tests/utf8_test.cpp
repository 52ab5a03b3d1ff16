#include <gtest/gtest.h>

#include <string>

#include "core/utf8.h"

namespace veskarin {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

// Each case also stands at every offset behind a run of ASCII, so that a fault where eight bytes are
// taken at a time (a sequence across two words, a bad byte at a word's end) is met.
TEST_P(Utf8Test, JudgesASequenceWhereverItStands) {
    for (std::size_t before = 0; before <= 17; ++before) {
        SCOPED_TRACE(before);
        const std::string bytes = std::string(before, 'a') + GetParam().bytes + "tail";
        EXPECT_EQ(IsValidUtf8(bytes), GetParam().valid);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    ::testing::Values(Utf8Case{"Ascii", "Dear Ann,\r\n\tsee you", true}, Utf8Case{"TwoBytes", "caf\xc3\xa9", true},
                      Utf8Case{"ThreeBytes", "\xe2\x82\xac", true}, Utf8Case{"FourBytes", "\xf0\x9f\x98\x80", true},
                      Utf8Case{"ByteOrderMark", "\xef\xbb\xbf", true}, Utf8Case{"Latin1", "caf\xe9", false},
                      Utf8Case{"LoneContinuation", "\x80", false}, Utf8Case{"Overlong", "\xc0\xaf", false},
                      Utf8Case{"OverlongThree", "\xe0\x80\xaf", false}, Utf8Case{"Surrogate", "\xed\xa0\x80", false},
                      Utf8Case{"PastTheLastCodePoint", "\xf4\x90\x80\x80", false},
                      Utf8Case{"CutShort", "\xe2\x82", false}, Utf8Case{"ByteFF", "\xff", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, ASequenceCutByTheEndIsNoSequence) {
    EXPECT_FALSE(IsValidUtf8("abcdefg\xe2\x82"));
    EXPECT_EQ(Utf8SequenceLength("\xe2\x82"), 0u);
    EXPECT_EQ(Utf8SequenceLength("\xe2\x82\xac!"), 3u);
    EXPECT_TRUE(IsValidUtf8(""));
}

}  // namespace
}  // namespace veskarin
