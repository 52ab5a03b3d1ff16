/*
 * Checks how a key and a code become text: whole with DecodeCode, group by group with Decoder, and
 * in pieces with CodeStreamDecoder. The cases build codes from cells of one sequential key, whose
 * codes run from 1000 to 8909, so the expected text follows from the row each group was taken
 * from. DecodeCode on the whole code then serves as the reference for the streamed and stretched
 * ways, which must agree with it however the code is cut. Variants of the key carry a repeated
 * code or another version, to settle which failure is reported when several apply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decoding.h"
#include "core/encoding.h"
#include "core/messages.h"
#include "code_shapes.h"
#include "test_keys.h"

namespace veskarin {
namespace {

using testing::KeyFileBytes;
using testing::SequentialCodes;

// The code of the cell at (row of `symbol`, column) of the sequential key, as a four-digit group.
std::string Group(unsigned char symbol, int column = 1) {
    // to_string adds no leading zeros, so the result has four digits because the sequential key's
    // codes start at 1000; a shorter number would shift the groups after it. Columns count from 1.
    return std::to_string(SequentialCodes()[CellIndex(RowOfByte(symbol), column)]);
}

// Joins the groups to the header without checking their length, so a case can add leftover digits
// such as "12" or groups five digits wide. The last digit of the header is the group width: 4 in
// the default, 5 in "0115".
std::string CodeOf(std::initializer_list<std::string> groups, std::string_view header = "0114") {
    std::string code(header);
    for (const auto& group : groups) code += group;
    return code;
}

// A key in which the tab's first column repeats the code of "A" in column 1.
KeyCodes CodesWithARepeat() {
    // The tab's own code is overwritten, so one code now stands in two rows and no longer names a
    // single symbol. Cells in the other columns are untouched and still decode.
    KeyCodes codes = SequentialCodes();
    codes[CellIndex(kTabRow, 1)] = codes[CellIndex(RowOfByte('A'), 1)];
    return codes;
}

// Each test gets its own keys and text. The repeated and other-version keys go through the bytes
// of a key file, as a user's key would, and building them succeeds: their faults show up when a
// code is decoded.
class DecodingTest : public ::testing::Test {
protected:
    const Key key = testing::SequentialKey();
    const Key repeatKey = testing::KeyFrom(RenderKeyFile(CodesWithARepeat()));
    const Key otherVersionKey = testing::KeyFrom(KeyFileBytes("1114", SequentialCodes(), 4));

    // Starts filled so that a test expecting "" proves that the call emptied it, not that it was
    // left alone.
    std::string text = "earlier";
};

// The groups come from six different columns, since the row alone decides the symbol. The row of
// '\r' stands for a whole line break: the same group gives two bytes with CrLf and one with Lf, so
// the text is 7 bytes long the first time and 6 the second.
TEST_F(DecodingTest, GivesEachGroupTheSymbolOfItsCell) {
    const std::string code =
        CodeOf({Group('A', 3), Group('\r', 35), Group('B', 1), Group('\t', 17), Group(' ', 2), Group(0xFF, 9)});
    EXPECT_EQ(DecodeCode(key, code, LineBreak::CrLf, text), DecodeEnd::Finished);
    EXPECT_EQ(text, "A\r\nB\t \xff");
    EXPECT_EQ(DecodeCode(key, code, LineBreak::Lf, text), DecodeEnd::Finished);
    EXPECT_EQ(text, "A\nB\t \xff");
}

// Every value from 0000 to 9999, started at each of the first nine groups so that every value
// falls at every place of a batch of eight; with both line breaks.
TEST_F(DecodingTest, ReadsEveryFourDigitGroup) {
    // The three lists run in parallel, indexed by the value: the group's digits and what it must
    // decode to under each line break.
    std::vector<std::string> groups, crLfSymbols, lfSymbols;
    for (int value = 0; value <= 9999; ++value) {
        const std::string digits = std::to_string(value);
        // Pads to four digits, so 7 becomes "0007".
        groups.push_back(std::string(4 - digits.size(), '0') + digits);
        // Row 0 stands for "no cell". The range is tested first, so RowOfSequentialCode is asked
        // about codes of the key alone.
        const int row =
            value < 1000 || value > 8909 ? 0 : testing::RowOfSequentialCode(static_cast<std::uint16_t>(value));
        // Rows from 1 on hold the bytes from 32 up, hence the 31: row 34 gives 65, which is "A".
        // Tab and line break have rows of their own outside this sum; the line break is put in by
        // the two lines below.
        const std::string symbol = row == 0 ? "" : row == kTabRow ? "\t" : std::string(1, static_cast<char>(row + 31));
        crLfSymbols.push_back(row == kLineBreakRow ? "\r\n" : symbol);
        lfSymbols.push_back(row == kLineBreakRow ? "\n" : symbol);
    }
    for (std::size_t first = 0; first < 9; ++first) {
        std::string code = "0114", crLfText, lfText;
        // Leaving out the first groups moves the later ones within their batch: value 1000 stands
        // at place 0 when first is 0, and at place 7 when first is 1.
        for (std::size_t g = first; g < groups.size(); ++g) {
            code += groups[g];
            crLfText += crLfSymbols[g];
            lfText += lfSymbols[g];
        }
        EXPECT_EQ(DecodeCode(key, code, LineBreak::CrLf, text), DecodeEnd::Finished);
        EXPECT_EQ(text, crLfText) << "from group " << first;
        EXPECT_EQ(DecodeCode(key, code, LineBreak::Lf, text), DecodeEnd::Finished);
        EXPECT_EQ(text, lfText) << "from group " << first;
    }
}

// Bytes other than digits cannot reach decoding from a loaded code, but a code decodes alike in
// pieces of any size whatever its bytes: each group among others as when it stands alone.
TEST_F(DecodingTest, AnyBytesDecodeAlikeInPiecesOfAnySize) {
    // 37 is odd, so each run of 256 bytes holds every byte value once. Adding i / 256 shifts each
    // run by one; without it the same 64 groups would repeat, as 256 is a multiple of 4.
    std::string groups;
    for (int i = 0; i < 4 * 600; ++i) groups += static_cast<char>((i * 37 + i / 256) % 256);
    const Decoder decoder(key, LineBreak::CrLf);
    // decode writes into a buffer the caller provides, so it is sized for the longest output of
    // 600 groups and then cut to the bytes written.
    std::string whole(groups.size() / 4 * Decoder::kMaxBytesPerGroup, '\0');
    whole.resize(decoder.decode(groups.data(), groups.size() / 4, whole.data()).written);
    std::string oneByOne;
    for (std::size_t at = 0; at < groups.size(); at += 4) {
        char text[Decoder::kMaxBytesPerGroup];
        oneByOne.append(text, decoder.decode(groups.data() + at, 1, text).written);
    }
    EXPECT_EQ(whole, oneByOne);
}

// A code with a good header and no groups is a finished decoding, and the earlier text must still
// go.
TEST_F(DecodingTest, HeaderAloneGivesAnEmptyText) {
    EXPECT_EQ(DecodeCode(key, "0114", LineBreak::CrLf, text), DecodeEnd::Finished);
    EXPECT_EQ(text, "");
}

// 0999 lies just below the lowest code of the key, while 0000 and 9999 are the ends of what four
// digits can say. Such groups add nothing to the text and do not end the decoding.
TEST_F(DecodingTest, PassesOverGroupsNoCellHolds) {
    const std::string code = CodeOf({Group('A'), "9999", "0000", "0999", Group('B')});
    EXPECT_EQ(DecodeCode(key, code, LineBreak::CrLf, text), DecodeEnd::Finished);
    EXPECT_EQ(text, "AB");
}

// The header of the code disagrees with the key about the width in both halves: first 5 against
// the key's 4, then 4 against the key's 5. Cutting by the code's header would misplace the groups
// from the first one on. The two or three digits at the end are too few for a group and are
// dropped.
TEST_F(DecodingTest, CutsGroupsWithTheKeysWidthAndIgnoresDigitsLeftOver) {
    EXPECT_EQ(DecodeCode(key, CodeOf({Group('A'), Group('B'), "12"}, "0115"), LineBreak::CrLf, text),
              DecodeEnd::Finished);
    EXPECT_EQ(text, "AB");

    const Key wide = testing::KeyFrom(KeyFileBytes("0115", SequentialCodes(), 5));
    EXPECT_EQ(DecodeCode(wide, CodeOf({"0" + Group('A'), "0" + Group('B'), "012"}, "0114"), LineBreak::CrLf, text),
              DecodeEnd::Finished);
    EXPECT_EQ(text, "AB");
}

// The second key has a space where the version has its 0. Read as a number, " 1" would equal "01",
// so this case holds the comparison to the characters themselves. The text is refilled for each
// key to show that a refusal empties it.
TEST_F(DecodingTest, RefusesAKeyOfAnotherVersionBeforeAnyGroup) {
    const Key spaceOneKey = testing::KeyFrom(KeyFileBytes(" 114", SequentialCodes(), 4));
    for (const Key* other : {&otherVersionKey, &spaceOneKey}) {
        text = "earlier";
        EXPECT_EQ(DecodeCode(*other, CodeOf({Group('A')}), LineBreak::CrLf, text), DecodeEnd::VersionMismatch);
        EXPECT_EQ(text, "");
    }
    EXPECT_EQ(DecodeFailure(DecodeEnd::VersionMismatch), messages::kKeyVersionMismatch);
}

// Pins down just two things: a missing header is not blamed on the key, and the earlier text is
// gone. Which other end is returned stays open.
TEST_F(DecodingTest, AnEmptyCodeGivesAnEmptyText) {
    EXPECT_NE(DecodeCode(key, "", LineBreak::CrLf, text), DecodeEnd::KeyWrong);
    EXPECT_EQ(text, "");
}

// The first code takes "B" from all 35 columns in turn and stays clear of the repeated cell, so
// the faulty key decodes it. The second meets the cell at group 101, and the 100 symbols decoded
// before it are thrown away.
TEST_F(DecodingTest, ARepeatedKeyCodeMattersOnlyWhenAGroupMeetsIt) {
    std::string avoiding = "0114";
    for (int i = 0; i < 100; ++i) avoiding += Group('B', 1 + i % 35);
    EXPECT_EQ(DecodeCode(repeatKey, avoiding, LineBreak::CrLf, text), DecodeEnd::Finished);
    EXPECT_EQ(text, std::string(100, 'B'));

    const std::string meeting = avoiding + Group('A', 1) + Group('B');
    EXPECT_EQ(DecodeCode(repeatKey, meeting, LineBreak::CrLf, text, [](std::uint64_t) { return true; }),
              DecodeEnd::KeyWrong);
    EXPECT_EQ(text, "");
    EXPECT_EQ(DecodeFailure(DecodeEnd::KeyWrong), messages::kKeyFileWrong);
}

// The question comes before the group it counts, so stopping at 50 leaves 49 symbols and stopping
// at 100 leaves 99. With 49 groups it is not asked at all. Unlike a wrong key, a stop keeps the
// text decoded so far.
TEST_F(DecodingTest, AsksWhetherToGoOnBeforeEvery50thGroup) {
    struct PacingCase {
        std::size_t groups;
        std::uint64_t stopAt;  // 0: never stop
        std::vector<std::uint64_t> asked;
        std::size_t decoded;
    };
    const PacingCase cases[] = {
        {49, 0, {}, 49}, {50, 0, {50}, 50}, {120, 0, {50, 100}, 120}, {120, 50, {50}, 49}, {120, 100, {50, 100}, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.groups << " groups, stop at " << c.stopAt);
        std::string code = "0114";
        for (std::size_t g = 0; g < c.groups; ++g) code += Group('A');
        std::vector<std::uint64_t> asked;
        // The count is never 0 when the question is asked, so a stopAt of 0 makes this answer true
        // each time.
        const DecodeEnd end = DecodeCode(key, code, LineBreak::CrLf, text, [&](std::uint64_t steps) {
            asked.push_back(steps);
            return steps != c.stopAt;
        });
        EXPECT_EQ(end, c.stopAt == 0 ? DecodeEnd::Finished : DecodeEnd::Stopped);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(text, std::string(c.decoded, 'A'));
    }
}

// Feeds `code` to a stream decoder in pieces of `size` bytes.
struct StreamOutcome {
    // The text is what the pieces gave back, joined in order; after a failure it may be just the
    // beginning.
    std::string text;
    Failure failure;
};
// Feeding ends early once the failure can no longer change, but finish is called in either case,
// as it is what gives the failure. The last piece may be shorter than size, because substr stops
// at the end.
StreamOutcome FeedInPieces(CodeStreamDecoder& decoder, std::string_view code, std::size_t size) {
    StreamOutcome outcome;
    for (std::size_t at = 0; at < code.size() && !decoder.failureSettled(); at += size) {
        outcome.text += decoder.feed(code.substr(at, size));
    }
    outcome.failure = decoder.finish();
    return outcome;
}
StreamOutcome DecodeInPieces(const Result<Key>& key, std::string_view code, std::size_t size) {
    CodeStreamDecoder decoder(key, LineBreak::Lf);
    return FeedInPieces(decoder, code, size);
}

// Sizes from 1 to 7 cut the header and the four-digit groups at every place, so a group's digits
// must be carried from one feed to the next. The text mixes CR LF, a lone CR and a lone LF.
TEST_F(DecodingTest, DecodesAStreamInPiecesOfAnySizeLikeAWholeCode) {
    ColumnStream columns{testing::FixedSeed()};
    std::string code;
    Encoder encoder = testing::EncoderFor(key, columns);
    ASSERT_TRUE(EncodeText(encoder, "Dear Ann,\r\nthe key\tis\rin the\nbox. \xe9\xff\x7f", code));
    code += "9999";  // a group no cell holds
    std::string whole;
    ASSERT_EQ(DecodeCode(key, code, LineBreak::Lf, whole), DecodeEnd::Finished);
    for (std::size_t size = 1; size <= 7; ++size) {
        SCOPED_TRACE(size);
        const auto outcome = DecodeInPieces(Result<Key>(key), code, size);
        EXPECT_FALSE(outcome.failure) << *outcome.failure;
        EXPECT_EQ(outcome.text, whole);
    }
}

// Faults of the code come before faults of the key: nothing to load, format and code version
// first, then a key that could not be loaded, then its version, then a repeated code.
TEST_F(DecodingTest, AStreamReportsTheFailureAUserMeetsFirst) {
    const Result<Key> good(key), repeat(repeatKey), otherVersion(otherVersionKey);
    const auto missing = Result<Key>::failure(messages::kKeyFileNotFound);
    const std::string fine = CodeOf({Group('A'), Group('B')});
    const std::string meetsRepeat = CodeOf({Group('B'), Group('A', 1), Group('B')});
    struct PriorityCase {
        const char* name;
        std::string code;
        // Held by reference, so the results declared above must outlive the table.
        const Result<Key>& key;
        Failure failure;
    };
    // Some faults show up late: in "letter, repeated code met" the letter follows the repeated
    // code and still wins, so a wrong key cannot be reported as soon as it is met. Two digits left
    // over are a wrong format here, although DecodeCode passes over them.
    const PriorityCase cases[] = {
        {"all well", fine, good, std::nullopt},
        {"nothing, no key", "", missing, messages::kNothingToLoad},
        {"quote mark, no key", "> " + fine, missing, messages::kLoadWrongFormat},
        {"letter, repeated code met", meetsRepeat + "\nx", repeat, messages::kLoadWrongFormat},
        {"letter, other version", fine + "x\n", otherVersion, messages::kLoadWrongFormat},
        // White space is passed over: a line end leaves the code as good as without it.
        {"line end, no key", fine + "\r\n", missing, messages::kKeyFileNotFound},
        {"line end, repeated code met", meetsRepeat + "\n", repeat, messages::kKeyFileWrong},
        {"line end, other version", fine + "\n", otherVersion, messages::kKeyVersionMismatch},
        {"white space alone, no key", " \r\n", missing, messages::kNothingToLoad},
        {"width not dividing, repeated code met", meetsRepeat + "12", repeat, messages::kLoadWrongFormat},
        {"code of another version, no key", "0214" + fine.substr(4), missing, messages::kLoadWrongVersion},
        {"good code, no key", fine, missing, messages::kKeyFileNotFound},
        {"repeated code met, no key", meetsRepeat, missing, messages::kKeyFileNotFound},
        {"good code, other version", fine, otherVersion, messages::kKeyVersionMismatch},
        {"repeated code met, other version", meetsRepeat, otherVersion, messages::kKeyVersionMismatch},
        {"repeated code met", meetsRepeat, repeat, messages::kKeyFileWrong},
        {"repeated code not met", fine.substr(0, 4) + Group('B'), repeat, std::nullopt},
    };
    for (const auto& c : cases) {
        for (std::size_t size = 1; size <= 7; ++size) {
            SCOPED_TRACE(::testing::Message() << c.name << ", pieces of " << size);
            EXPECT_EQ(DecodeInPieces(c.key, c.code, size).failure, c.failure);
        }
    }
}

// White space anywhere in a code, in the header too, in pieces of any size: the text and the
// sentence of its digits alone.
TEST_F(DecodingTest, AStreamPassesOverWhiteSpaceAsTheDigitsAloneDecode) {
    const Result<Key> good(key), repeat(repeatKey);
    const std::string fine = CodeOf({Group('A'), Group('\r'), Group('B', 7), Group('\t', 35)});
    const std::string meetsRepeat = CodeOf({Group('B'), Group('A', 1), Group('B')});
    // The white space falls before the header, inside it, inside groups and at the end. The last
    // code also has one digit too many, so its failure must survive the cleaning.
    const std::string codes[] = {
        testing::Wrapped(fine, 1, "\r\n"),      testing::Wrapped(fine, 3, "\n", "  "),
        " \t" + testing::Spaced(fine) + "\n\n", testing::Wrapped(meetsRepeat, 5, "\n"),
        testing::Wrapped(fine, 6, " ") + "1",
    };
    for (const std::string& code : codes) {
        std::string digits = code;
        RemoveWhiteSpace(digits);
        for (const Result<Key>* each : {&good, &repeat}) {
            std::string expected;
            const DecodeEnd end = DecodeCode(each->value(), digits, LineBreak::Lf, expected);
            // Builds the expected failure in the order the stream must keep: the code is judged
            // first, and the key's fault counts if the code is good.
            Failure failure = CheckCode(digits, CodeSource::File);
            if (!failure) failure = DecodeFailure(end);
            for (std::size_t size = 1; size <= 9; ++size) {
                SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(code) << ", pieces of " << size);
                const StreamOutcome outcome = DecodeInPieces(*each, code, size);
                EXPECT_EQ(outcome.failure, failure);
                // A failing stream may already have given back some text, depending on the size of
                // the pieces, so the text is compared for good codes alone.
                if (!failure) {
                    EXPECT_EQ(outcome.text, expected);
                }
            }
        }
    }
}

// The way the command line's workers go through a file: each stretch cleaned of white space on its
// own, its whole groups found from the digits before it and decoded apart, the group that straddles
// its start completed and given back in order. Stretches of every size from one byte.
TEST_F(DecodingTest, StretchesCleanedApartDecodeAsTheWholeCode) {
    const Decoder decoder(key, LineBreak::Lf);
    std::string fine = "0114";
    for (const char c : std::string("A wrapped letter,\r\n\tread back from mail.")) fine += Group(c, 1 + c % 35);
    // Lines of 7 put breaks inside groups of 4, the second code has white space within its header,
    // and the 40 spaces give stretches with no digits left after cleaning.
    for (const std::string& code : {testing::Wrapped(fine, 7, "\r\n"), " 0 1\n1 4" + testing::Spaced(fine.substr(4)),
                                    fine + std::string(40, ' ')}) {
        std::string expected;
        std::string digits = code;
        RemoveWhiteSpace(digits);
        ASSERT_EQ(DecodeCode(decoder, digits, expected), DecodeEnd::Finished);
        for (std::size_t size = 1; size <= code.size(); ++size) {
            SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(code) << ", stretches of " << size);
            CodeStreamDecoder stream(decoder);
            std::uint64_t digitsBefore = 0;
            std::string text;
            for (std::size_t at = 0; at < code.size(); at += size) {
                std::string stretch = code.substr(at, size);
                const KeptBytes kept = RemoveWhiteSpace(stretch.data(), stretch.size());
                stretch.resize(kept.length);
                const bool digitsAlone = kept.digitsAlone;
                // The count must be of digits, not bytes, and must still exclude this stretch, so
                // it is raised afterwards. If 6 digits came before, they are the header and half a
                // group, and the first 2 digits here belong to that group.
                const GroupSpan groups = GroupsInStretch(digitsBefore, stretch.size(), 4);
                digitsBefore += stretch.size();
                const std::string_view boundary = stream.checkStretch(stretch, digitsAlone, groups);
                // Room for the whole groups inside the stretch and one more for the group that
                // straddles its start.
                std::string decoded((1 + groups.length / 4) * Decoder::kMaxBytesPerGroup, '\0');
                // The straddling group began earlier in the code, so it is decoded first and the
                // others are written behind it.
                std::size_t written = decoder.decode(boundary.data(), boundary.size() / 4, decoded.data()).written;
                written +=
                    decoder.decode(stretch.data() + groups.from, groups.length / 4, decoded.data() + written).written;
                text.append(decoded, 0, written);
            }
            EXPECT_FALSE(stream.finish());
            EXPECT_EQ(text, expected);
        }
    }
}

// The key a stream decoder is made from may be a temporary: the decoder keeps what it needs of it.
TEST_F(DecodingTest, AStreamDecoderOutlivesTheKeyItWasMadeFrom) {
    // The parsed key is destroyed at the end of this statement, before the first piece is fed, so
    // a decoder holding a reference to it would read a dead object.
    CodeStreamDecoder stream(ParseKeyFile(RenderKeyFile(SequentialCodes()), KeyUse::Decoding), LineBreak::Lf);
    const StreamOutcome outcome = FeedInPieces(stream, CodeOf({Group('O'), Group('k')}), 3);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.text, "Ok");
}

// A decoder built once, as a caller decoding many codes with one key keeps it, gives what the key
// gives, whole and streamed.
TEST_F(DecodingTest, ADecoderBuiltOnceDecodesEveryCodeLikeItsKey) {
    const std::string fine = CodeOf({Group('A'), Group('B')});
    const std::string meetsRepeat = CodeOf({Group('B'), Group('A', 1), Group('B')});
    // Building a Decoder from a key with a repeat or of another version succeeds; the failure must
    // come out of each decoding, the same as from the key itself. The codes include one with a
    // byte left over and an empty one.
    for (const Key* each : {&key, &repeatKey, &otherVersionKey}) {
        const Decoder decoder(*each, LineBreak::Lf);
        for (const std::string& code : {fine, meetsRepeat, fine + "\n", std::string()}) {
            SCOPED_TRACE(::testing::Message() << "key " << each->version << ", code " << code);
            std::string expected;
            std::string text;
            EXPECT_EQ(DecodeCode(decoder, code, text), DecodeCode(*each, code, LineBreak::Lf, expected));
            EXPECT_EQ(text, expected);
            CodeStreamDecoder stream(decoder);
            const StreamOutcome streamed = FeedInPieces(stream, code, 3);
            const StreamOutcome expectedStream = DecodeInPieces(Result<Key>(*each), code, 3);
            EXPECT_EQ(streamed.failure, expectedStream.failure);
            EXPECT_EQ(streamed.text, expectedStream.text);
        }
    }
}

}  // namespace
}  // namespace veskarin
