/*
 * Checks the encoder from single symbols up to the statistics of its random columns. A symbol
 * selects a row of the key and a column stream selects one of 35 codes in that row, so tests of
 * the text mapping compare rows and leave the columns out. The key of sequential codes makes this
 * possible, since row and column can be computed back from a code. Fixed seeds keep the
 * statistical tests repeatable, and several tests decode the result to confirm the round trip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/decoding.h"
#include "core/encoding.h"
#include "core/messages.h"
#include "test_keys.h"

namespace veskarin {
namespace {

using testing::GroupsOf;
using testing::RowOfSequentialCode;

class EncodingTest : public ::testing::Test {
protected:
    const Key key = testing::SequentialKey();
    // gtest builds a new fixture for each test, so each test starts with this stream at its
    // beginning, whatever other tests have drawn.
    ColumnStream columns{testing::FixedSeed()};

    // Expects the run to complete, so a keepGoing that stops it would fail the test here. The
    // pacing test calls EncodeText itself for that reason.
    std::string Encode(std::string_view text, const KeepGoing& keepGoing = {}) {
        std::string code;
        Encoder encoder = testing::EncoderFor(key, columns);
        EXPECT_TRUE(EncodeText(encoder, text, code, keepGoing));
        return code;
    }

    // Reduces a code to its rows, which depend on the text alone. Two encodings of one text can
    // then be compared even though their columns differ.
    std::vector<int> RowsOf(std::string_view code) {
        std::vector<int> rows;
        for (const std::uint16_t group : GroupsOf(code)) rows.push_back(RowOfSequentialCode(group));
        return rows;
    }
};

// Not even the header is written for an empty text, and what the output held before stays.
TEST_F(EncodingTest, EmptyTextLeavesTheCodeUntouched) {
    std::string code = "earlier";
    Encoder encoder = testing::EncoderFor(key, columns);
    EXPECT_TRUE(EncodeText(encoder, "", code));
    EXPECT_EQ(code, "earlier");
}

TEST_F(EncodingTest, TextWithoutEncodableBytesGivesTheHeaderAlone) {
    // The length is given because the third byte is zero and would otherwise end the string there.
    EXPECT_EQ(Encode(std::string("\x01\x1f\x00\x0b\x0c\x1a", 6)), "0114");
}

struct RowCase {
    std::string_view text;
    std::vector<int> rows;
};

TEST_F(EncodingTest, EachSymbolGivesOneGroupOfItsRow) {
    // Bytes from 32 to 255 take the row of their value less 31: A is 65 and gives 34, 0xff is 255
    // and gives 224. A line break has row 225 and a tab row 226. CR LF counts as one break but LF
    // CR as two. The last text is written as two literals because b is a hex digit and would be
    // read as part of the escape.
    const RowCase cases[] = {
        {"A\r\nB", {34, 225, 35}},
        {"A\nB", {34, 225, 35}},  // a Unix line break is a line break too
        {"A\rB", {34, 225, 35}},
        {"\r\r\n", {225, 225}},
        {"\n\r", {225, 225}},
        {"\r\n\n", {225, 225}},
        {" ", {1}},
        {"\x7f", {96}},
        {"\x80", {97}},
        {"\xff", {224}},
        {"\t", {226}},
        {"\x1f", {}},
        {"a\x1f"
         "b",
         {66, 67}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        const std::string code = Encode(c.text);
        EXPECT_EQ(code.substr(0, 4), "0114");
        EXPECT_EQ(code.size(), 4 + 4 * c.rows.size());
        EXPECT_EQ(RowsOf(code), c.rows);
    }
}

TEST_F(EncodingTest, ALineBreakSplitBetweenPiecesStaysOne) {
    const std::string text = "A\r\nB\r\r\n\n\rC\n\r";
    const std::string whole = Encode(text);
    // The split runs from 0 to the full length, so either piece may be empty. Where it falls
    // between CR and LF, the encoder must remember the CR from the first piece, or the LF would
    // add a second row 225.
    for (std::size_t split = 0; split <= text.size(); ++split) {
        SCOPED_TRACE(split);
        Encoder encoder = testing::EncoderFor(key, columns);
        std::string code = encoder.header();
        // The buffer is sized for the whole text and so holds the output of either piece. encode()
        // returns how many characters it wrote, and the header has to be added separately.
        std::vector<char> out(encoder.maxOutput(text.size()));
        for (const std::string_view piece :
             {std::string_view(text).substr(0, split), std::string_view(text).substr(split)}) {
            code.append(out.data(), encoder.encode(piece, out.data()));
        }
        EXPECT_EQ(RowsOf(code), RowsOf(whole));
    }
}

TEST_F(EncodingTest, ColumnsComeEquallyOften) {
    constexpr int kPerColumn = 1000;
    const std::string code = Encode(std::string(kColumnCount * kPerColumn, 'A'));
    std::array<int, kColumnCount> counts{};
    for (const std::uint16_t group : GroupsOf(code)) {
        ASSERT_EQ(RowOfSequentialCode(group), 34);
        // Columns of the sequential key count from 1, the array from 0.
        ++counts[static_cast<std::size_t>(testing::ColumnOfSequentialCode(group) - 1)];
    }
    double chiSquare = 0;
    // Each column adds its squared distance from 1000, divided by 1000: a count of 1100 adds 10.
    for (const int count : counts) chiSquare += std::pow(count - kPerColumn, 2) / kPerColumn;
    // 34 degrees of freedom: a fair draw exceeds 65.2 once in a thousand seeds. The seed is fixed.
    EXPECT_LT(chiSquare, 65.2);
    EXPECT_GT(*std::min_element(counts.begin(), counts.end()), 0);
}

TEST(ColumnStream, SuccessiveColumnsAreIndependent) {
    // Several columns come from each draw of the key stream; a pair of neighbours must still take
    // each of its 35 × 35 values equally often.
    constexpr int kPerPair = 40;
    constexpr int kPairs = kColumnCount * kColumnCount;
    ColumnStream columns{testing::FixedSeed(3)};
    std::vector<int> counts(kPairs);
    int previous = -1;
    for (int drawn = 0; drawn < 2 * kPairs * kPerPair; ++drawn) {
        // The next column is read before take(1) moves the stream past it.
        const int column = columns.pending()[0];
        columns.take(1);
        ASSERT_LT(column, kColumnCount);
        // Only odd draws complete a pair, so pairs never overlap: draws 0 and 1, then 2 and 3. The
        // pair 2, 3 is counted at 2 * 35 + 3 = 73. The starting value -1 is never used as an
        // index, because draw 0 replaces it first.
        if (drawn % 2 == 1) ++counts[static_cast<std::size_t>(previous * kColumnCount + column)];
        previous = column;
    }
    double chiSquare = 0;
    for (const int count : counts) chiSquare += std::pow(count - kPerPair, 2) / kPerPair;
    // 1224 degrees of freedom: a fair stream exceeds 1377 once in a thousand seeds.
    EXPECT_LT(chiSquare, 1377);
}

TEST_F(EncodingTest, AFixedSeedRepeatsTheColumnsAndASecureOneDoesNot) {
    const std::string text(200, 'x');
    ColumnStream again{testing::FixedSeed()};
    std::string repeated;
    Encoder repeating = testing::EncoderFor(key, again);
    ASSERT_TRUE(EncodeText(repeating, text, repeated));
    EXPECT_EQ(Encode(text), repeated);

    // Streams made without a seed must differ from each other, yet both codes have to decode to
    // the same text.
    ColumnStream secureA, secureB;
    std::string a, b;
    Encoder encoderA = testing::EncoderFor(key, secureA), encoderB = testing::EncoderFor(key, secureB);
    ASSERT_TRUE(EncodeText(encoderA, text, a));
    ASSERT_TRUE(EncodeText(encoderB, text, b));
    EXPECT_NE(a, b);
    for (const std::string& code : {a, b}) {
        std::string decoded;
        ASSERT_EQ(DecodeCode(key, code, LineBreak::CrLf, decoded), DecodeEnd::Finished);
        EXPECT_EQ(decoded, text);
    }
}

// What lets the stretches of a text be encoded on several threads: each stretch's code depends only
// on the stretch, its index and the byte before it, not on what was encoded before.
TEST_F(EncodingTest, StretchesEncodeAlikeInAnyOrderAndDrawDifferentColumns) {
    const std::string xs(3000, 'x');
    std::vector<std::string> stretches{xs, "\nab\r\n", xs};
    // The first stretch now ends in CR and the second begins with LF, which puts one line break
    // across the boundary.
    stretches[0].push_back('\r');
    auto encodeStretch = [&](Encoder& encoder, std::size_t index) {
        // The caller passes on what the previous stretch ended with, since the encoder may not
        // have seen that stretch yet.
        const bool afterCarriageReturn = index > 0 && stretches[index - 1].back() == '\r';
        std::string code(encoder.maxOutput(stretches[index].size()), '\0');
        code.resize(encoder.encodeStretch(index, afterCarriageReturn, stretches[index], code.data()));
        return code;
    };
    ColumnStream forwardColumns{testing::FixedSeed()}, backwardColumns{testing::FixedSeed()};
    Encoder forward = testing::EncoderFor(key, forwardColumns), backward = testing::EncoderFor(key, backwardColumns);
    std::vector<std::string> inOrder(3), reversed(3);
    for (std::size_t i = 0; i < 3; ++i) inOrder[i] = encodeStretch(forward, i);
    // The index is tested before it is lowered, so the loop visits 2, 1, 0 and ends without an
    // unsigned index wrapping into the body.
    for (std::size_t i = 3; i-- > 0;) reversed[i] = encodeStretch(backward, i);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(inOrder[i], reversed[i]) << i;
    // The leading LF belongs to the CR before it, which leaves a, b and the closing CR LF: three
    // groups of four digits.
    EXPECT_EQ(inOrder[1].size(), 4u * 3u) << "the line break split between stretches counts once";
    // The first 12000 characters are the 3000 letters x without the group of the added CR. Both
    // sides thus encode the same text, and only the columns can make them differ.
    EXPECT_NE(inOrder[0].substr(0, 12000), inOrder[2]) << "two stretches of one text draw the same columns";

    std::string decoded;
    const std::string code = forward.header() + inOrder[0] + inOrder[1] + inOrder[2];
    ASSERT_EQ(DecodeCode(key, code, LineBreak::Lf, decoded), DecodeEnd::Finished);
    std::string expected = xs;
    expected.append("\nab\n").append(xs);
    EXPECT_EQ(decoded, expected);
}

TEST_F(EncodingTest, ShortCodesArePaddedToTheCodeWidth) {
    for (const int width : {5, 9}) {
        SCOPED_TRACE(width);
        const std::string header = "011" + std::to_string(width);
        const Key wide = testing::KeyFrom(testing::KeyFileBytes(header, testing::SequentialCodes(), width));
        std::string code;
        Encoder encoder = testing::EncoderFor(wide, columns);
        ASSERT_TRUE(EncodeText(encoder, "Hi\r\n", code));
        // Hi and the line break make three groups: 4 + 15 = 19 characters at width 5 and 4 + 27 =
        // 31 at width 9.
        ASSERT_EQ(code.size(), 4u + 3u * static_cast<unsigned>(width));
        EXPECT_EQ(code.substr(0, 4), header);
        // The sequential codes fill at most four digits, so a group starts with one zero at width
        // 5 and with five at width 9.
        for (std::size_t at = 4; at < code.size(); at += static_cast<std::size_t>(width)) {
            EXPECT_EQ(code.substr(at, static_cast<std::size_t>(width) - 4),
                      std::string(static_cast<std::size_t>(width) - 4, '0'));
        }
        std::string text;
        ASSERT_EQ(DecodeCode(wide, code, LineBreak::CrLf, text), DecodeEnd::Finished);
        EXPECT_EQ(text, "Hi\r\n");
    }
}

// Such a key would cut its wide code to the width and write a group that decodes to another symbol.
TEST_F(EncodingTest, NoEncoderIsMadeWithAKeyWhoseCodeIsWiderThanItsWidth) {
    struct WidthCase {
        std::string_view header;
        int width;
        std::string_view firstCode;
        bool encodes;
    } const cases[] = {
        {"0114", 4, "-001", false},  // wraps to 65535, five digits
        {"0115", 5, "-001", true},
        {"0114", 4, "0009", true},
    };
    // The same -001 is accepted at width 5, where 65535 fits. The 0009 case shows that replacing
    // the first code is not in itself a reason to refuse the key.
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.firstCode);
        const Key parsed =
            testing::KeyFrom(testing::KeyFileBytes(c.header, testing::SequentialCodes(), c.width, c.firstCode));
        const Result<Encoder> encoder = Encoder::For(parsed, columns);
        EXPECT_EQ(encoder.ok(), c.encodes);
        if (!c.encodes) {
            EXPECT_EQ(encoder.failure(), messages::kKeyFileUnreadable);
        }
    }
}

TEST_F(EncodingTest, AsksWhetherToGoOnAfterEvery50thByte) {
    struct PacingCase {
        std::size_t length;
        std::uint64_t stopAt;  // 0: never stop
        std::vector<std::uint64_t> asked;
        std::size_t groups;
    };
    const PacingCase cases[] = {
        {49, 0, {}, 49}, {50, 0, {50}, 50}, {120, 0, {50, 100}, 120}, {120, 50, {50}, 50}, {120, 100, {50, 100}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " bytes, stop at " << c.stopAt);
        std::vector<std::uint64_t> asked;
        std::string code;
        Encoder encoder = testing::EncoderFor(key, columns);
        // The callback records each step count and stops the run at stopAt. The first question
        // comes at 50, so a stopAt of 0 never matches. A run of 49 bytes is not asked at all,
        // while one of 50 is asked although nothing is left to encode.
        const bool completed = EncodeText(encoder, std::string(c.length, 'A'), code, [&](std::uint64_t steps) {
            asked.push_back(steps);
            return steps != c.stopAt;
        });
        EXPECT_EQ(completed, c.stopAt == 0);
        EXPECT_EQ(asked, c.asked);
        // A stopped run keeps what it has encoded: 120 bytes stopped at 50 leave 50 groups.
        EXPECT_EQ(GroupsOf(code).size(), c.groups);
    }
}

}  // namespace
}  // namespace veskarin
