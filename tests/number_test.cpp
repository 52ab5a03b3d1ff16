/*
 * Fixes which texts count as integers and which values they give. Each table row goes through both
 * ParseInteger and IsNotNumber, which must agree; the last test covers the value on which they
 * differ.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/number.h"

namespace veskarin {
namespace {

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;  // nothing: not an integer
};

class IntegerRule : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerRule, ReadsTheValueOrRefuses) {
    const auto& c = GetParam();
    EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
    // A row with 9999999 would fail here, which is why that value has a test of its own.
    EXPECT_EQ(IsNotNumber(c.text), !c.value.has_value()) << '"' << c.text << '"';
}

// Leading spaces are allowed, but no tab and nothing after the digits. The dollar form takes no
// sign and fills 32 bits, so $FFFFFFFF is -1. Leading zeros do not count towards overflow:
// $0000000000FF is 255 while $100000000 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerRule,
    ::testing::Values(
        IntegerCase{"0", 0}, IntegerCase{"01", 1}, IntegerCase{"  42", 42}, IntegerCase{"+7", 7}, IntegerCase{"-7", -7},
        IntegerCase{"   -0012", -12}, IntegerCase{"2147483647", 2147483647}, IntegerCase{"-2147483648", INT32_MIN},
        IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483649", std::nullopt},
        IntegerCase{"99999999999999999999", std::nullopt}, IntegerCase{"000000000000000000005", 5},
        IntegerCase{"$3E8", 1000}, IntegerCase{"$3e8", 1000}, IntegerCase{" $ff", 255},
        IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"$80000000", INT32_MIN}, IntegerCase{"$FFFFFFFF", -1},
        IntegerCase{"$100000000", std::nullopt}, IntegerCase{"$0000000000FF", 255}, IntegerCase{"$G", std::nullopt},
        IntegerCase{"", std::nullopt}, IntegerCase{"   ", std::nullopt}, IntegerCase{"+", std::nullopt},
        IntegerCase{"-", std::nullopt}, IntegerCase{"$", std::nullopt}, IntegerCase{"-$1", std::nullopt},
        IntegerCase{"+$1", std::nullopt}, IntegerCase{"12 ", std::nullopt}, IntegerCase{"1 2", std::nullopt},
        IntegerCase{"\t1", std::nullopt}, IntegerCase{"--1", std::nullopt}, IntegerCase{"+-1", std::nullopt},
        IntegerCase{"- 1", std::nullopt}, IntegerCase{"1a", std::nullopt}, IntegerCase{"0x10", std::nullopt},
        IntegerCase{"1.0", std::nullopt}));

// ParseInteger reads 9999999, yet IsNotNumber rejects it in whatever form it is written; $98967F
// is the same value. Its neighbour 9999998 and its negative are numbers, and so is the larger
// 2147483647 in the table above.
TEST(IsNotNumber, TakesTheValueNineMillionsAndMoreForNotANumber) {
    EXPECT_EQ(ParseInteger("9999999"), 9999999);
    EXPECT_TRUE(IsNotNumber("9999999"));
    EXPECT_TRUE(IsNotNumber("  +9999999"));
    EXPECT_TRUE(IsNotNumber("$98967F"));
    EXPECT_FALSE(IsNotNumber("9999998"));
    EXPECT_FALSE(IsNotNumber("-9999999"));
}

}  // namespace
}  // namespace veskarin
