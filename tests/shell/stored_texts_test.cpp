/*
 * Checks that Scramble and Unscramble undo each other, that the stored constants unscramble to the
 * expected lines, and that the built shared library does not contain the about lines in plain.
 */
#include "shell/text/stored_texts.h"

#include "shell/text/unscramble.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace veskarin {
namespace {

// 0x62 - 1, 0x64 - 2 and 0x66 - 3 give "abc"; 0 - 1 wraps to 0xff. The zero byte needs its
// explicit length, or the view would be empty.
TEST(Unscramble, ShiftsEveryPositionByItsIndexPlusOneAndWraps) {
    EXPECT_EQ(Unscramble(std::string_view("\x62\x64\x66")), "abc");
    EXPECT_EQ(Unscramble(std::string_view("\0", 1)), "\xff");
    EXPECT_EQ(Unscramble(std::string_view()), "");
}

// The high bytes make the sum wrap: 0xff at index 4 becomes 0xff + 5, stored as 0x04.
TEST(Unscramble, ScrambleAtCompileTimeIsItsInverseForEveryByte) {
    constexpr char kAllBytes[] = "\x01\x7f\x80\xfe\xff a";
    constexpr auto stored = Scramble(kAllBytes);
    EXPECT_EQ(Unscramble(stored), std::string(kAllBytes));
}

TEST(StoredTexts, HoldOnlyScrambledBytesOfThePlainTexts) {
    const struct {
        std::string_view stored;
        std::string plain;
    } texts[] = {
        {{kStoredProductLine.data(), kStoredProductLine.size()}, "Veskarin, ver 1.0"},
        {{kStoredCreditLine.data(), kStoredCreditLine.size()}, "(c) 2026 The Veskarin developers"},
        {{kStoredContactLine.data(), kStoredContactLine.size()}, std::string("email: ") + VESKARIN_CONTACT_ADDRESS},
        {{kStoredEncoderCaption.data(), kStoredEncoderCaption.size()}, "Veskarin  |  Encoder"},
        {{kStoredDecoderCaption.data(), kStoredDecoderCaption.size()}, "Veskarin  |  Decoder"},
    };
    for (const auto& text : texts) {
        EXPECT_EQ(Unscramble(text.stored), text.plain);
        // Each stored text is searched for all the plain texts, not just its own.
        for (const auto& other : texts) {
            EXPECT_EQ(text.stored.find(other.plain), std::string_view::npos) << other.plain;
        }
    }
}

// The about window's lines are compiled into the shared library; none may stand there in plain.
TEST(StoredTexts, PlainAboutLinesAreNotInTheLibrary) {
    std::ifstream library(VESKARIN_SHELL_LIBRARY, std::ios::binary);
    ASSERT_TRUE(library) << VESKARIN_SHELL_LIBRARY;
    // Held as a std::string, so zero bytes in the binary do not end the search.
    const std::string content{std::istreambuf_iterator<char>(library), {}};
    ASSERT_NE(content.find("Copyright"), std::string::npos);  // the right file was read
    for (const char* plain : {"Veskarin, ver 1.0", "The Veskarin developers", "email: " VESKARIN_CONTACT_ADDRESS}) {
        EXPECT_EQ(content.find(plain), std::string::npos) << plain;
    }
}

}  // namespace
}  // namespace veskarin
