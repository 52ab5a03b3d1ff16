// The command line's encoding and decoding in stretches, on worker threads, with stretches small
// enough that a short text crosses many of their boundaries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "cli/stretches.h"
#include "core/encoding.h"
#include "code_shapes.h"
#include "core/code_check.h"
#include "core/messages.h"
#include "test_support.h"

namespace veskarin {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// A file opened for reading, closed at the end.
struct OpenFile {
    const int fd;
    explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() { ::close(fd); }
};

// Collects what is written, as a file would.
class CollectedOutput final : public cli::Output {
public:
    bool write(std::string_view bytes) override {
        bytes_.append(bytes);
        return true;
    }
    bool commit() override { return true; }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class StretchesTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    const Key key = testing::SequentialKey();
    const ColumnStream columns{testing::FixedSeed()};

    static cli::StretchSettings Small(std::size_t textBytes) {
        cli::StretchSettings settings;
        settings.textBytes = textBytes;
        settings.codeBytes = 4 * textBytes;
        settings.workers = 3;  // more than the cores of a small machine: stretches finish out of order
        settings.slots = 4;
        return settings;
    }

    std::string EncodeInStretches(std::string_view text, const cli::StretchSettings& settings) {
        WriteFile(dir.file("text"), text);
        const OpenFile file(dir.file("text"));
        EndMarkReader reader(file.fd);
        CollectedOutput out;
        ColumnStream encoderColumns = columns;
        const Encoder encoder = testing::EncoderFor(key, encoderColumns);
        EXPECT_EQ(cli::EncodeInStretches(encoder, columns, reader, file.fd, out, settings), cli::EncodeEnd::Done);
        return out.bytes();
    }

    // How the code reaches the decoder: a regular file, read by the workers themselves, or a pipe,
    // read by the thread that hands out the stretches.
    enum class Via { File, Pipe };

    struct Decoded {
        std::string text;
        Failure failure;
        std::uint64_t bytesAfterMark = 0;
    };
    // Decodes `code`, from its byte `from` on; a file is opened and then moved to that byte.
    Decoded DecodeInStretches(std::string_view code, const cli::StretchSettings& settings, Via via,
                              bool checkOnly = false, const Result<Key>& loaded = Result<Key>(testing::SequentialKey()),
                              std::size_t from = 0) {
        int fd = -1;
        std::thread writer;
        if (via == Via::File) {
            WriteFile(dir.file("code"), code);
            fd = ::open(dir.file("code").c_str(), O_RDONLY | O_CLOEXEC);
            ::lseek(fd, static_cast<off_t>(from), SEEK_SET);
        } else {
            int ends[2];
            EXPECT_EQ(::pipe(ends), 0);
            fd = ends[0];
            writer = std::thread([end = ends[1], bytes = std::string(code.substr(from))] {
                for (std::size_t at = 0; at < bytes.size();) {
                    const ssize_t put = ::write(end, bytes.data() + at, bytes.size() - at);
                    if (put <= 0) break;
                    at += static_cast<std::size_t>(put);
                }
                ::close(end);
            });
        }
        Decoded decoded;
        {
            EndMarkReader reader(fd);
            CodeStreamDecoder decoder(loaded, LineBreak::Lf);
            CollectedOutput out;
            EXPECT_TRUE(cli::DecodeInStretches(reader, fd, decoder, checkOnly ? nullptr : &out, settings));
            // What is left after the end mark is counted from where the decoding stopped reading.
            decoded = {out.bytes(), decoder.finish(), reader.countBytesAfterMark()};
        }
        if (writer.joinable()) writer.join();
        ::close(fd);
        return decoded;
    }

    // The same stretches encoded one after the other on this thread.
    std::string EncodedOneByOne(std::string_view text, std::size_t stretchBytes) {
        if (text.empty()) return {};
        ColumnStream ownColumns = columns;
        Encoder encoder = testing::EncoderFor(key, ownColumns);
        std::string code = encoder.header();
        std::string buffer(encoder.maxOutput(stretchBytes), '\0');
        for (std::size_t at = 0, index = 0; at < text.size(); at += stretchBytes, ++index) {
            const bool afterCarriageReturn = at > 0 && text[at - 1] == '\r';
            code.append(buffer.data(), encoder.encodeStretch(index, afterCarriageReturn, text.substr(at, stretchBytes),
                                                             buffer.data()));
        }
        return code;
    }
};

std::string WithLfOnly(std::string text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i] == '\r' ? '\n' : text[i];
    }
    return result;
}

TEST_F(StretchesTest, RoundTripIsExactAndTheCodeIsThatOfTheStretchesOneByOne) {
    constexpr std::size_t kStretch = 7;
    // A CR LF split across every stretch boundary: CR the last byte of a stretch, LF the first of
    // the next.
    std::string splitLineBreaks;
    for (int i = 0; i < 40; ++i) splitLineBreaks += "\nabcde\r";
    std::string large;
    for (int i = 0; large.size() < 3'000'000; ++i) large += "Line " + std::to_string(i) + ",\tsome \xe9t\xe9 text.\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::size_t stretch;
    };
    const Case cases[] = {
        {"empty", "", kStretch},
        {"one byte", "x", kStretch},
        {"one stretch exactly", "abcdefg", kStretch},
        {"one CR LF, a stretch each", "\r\n", 1},
        {"CR LF split at every boundary", "abcdef\r" + splitLineBreaks, kStretch},
        {"many stretches", large, 64 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cli::StretchSettings settings = Small(c.stretch);
        const std::string code = EncodeInStretches(c.text, settings);
        EXPECT_EQ(code, EncodedOneByOne(c.text, c.stretch));
        const Failure expected = c.text.empty() ? messages::kNothingToLoad : Failure();
        for (const Via via : {Via::File, Via::Pipe}) {
            SCOPED_TRACE(via == Via::File ? "from a file" : "from a pipe");
            const Decoded decoded = DecodeInStretches(code, settings, via);
            EXPECT_EQ(decoded.failure, expected);
            EXPECT_TRUE(decoded.text == WithLfOnly(c.text)) << decoded.text.size() << " bytes";
            const Decoded checked = DecodeInStretches(code, settings, via, true);
            EXPECT_EQ(checked.failure, expected);
            EXPECT_TRUE(checked.text.empty());
        }
    }
}

TEST_F(StretchesTest, AFailureInAnyStretchIsFoundInTheFirstFailingOrder) {
    const cli::StretchSettings settings = Small(5);
    KeyCodes codes = testing::SequentialCodes();
    codes[CellIndex(kTabRow, 1)] = codes[CellIndex(RowOfByte('A'), 1)];
    const std::string group = std::to_string(codes[CellIndex(RowOfByte('A'), 1)]);
    const std::string fine = EncodeInStretches(std::string(100, 'B'), settings);
    struct Case {
        std::string code;
        Failure failure;
    };
    const Case cases[] = {
        {fine + group, messages::kKeyFileWrong},  // in the last stretch
        {fine.substr(0, 40) + group + fine.substr(40), messages::kKeyFileWrong},
        {fine + group + "x", messages::kLoadWrongFormat},  // the code's own check comes first
        {fine + "1", messages::kLoadWrongFormat},
    };
    WriteFile(dir.file("repeat.key"), RenderKeyFile(codes));
    const Result<Key> repeatKey = LoadKeyFile(dir.file("repeat.key"), KeyUse::Decoding);
    ASSERT_TRUE(repeatKey);
    for (const Case& c : cases) {
        for (const Via via : {Via::File, Via::Pipe}) {
            for (const bool checkOnly : {false, true}) {
                SCOPED_TRACE(c.code.size());
                EXPECT_EQ(DecodeInStretches(c.code, settings, via, checkOnly, repeatKey).failure, c.failure);
            }
        }
    }
}

// The end mark (byte 26) ends the code wherever it falls among the stretches the workers read: in
// the header, on a stretch's first or last byte, within one; what follows it is counted, and a
// file is read from where it stands.
TEST_F(StretchesTest, TheEndMarkEndsTheCodeInAnyStretch) {
    const cli::StretchSettings settings = Small(5);  // the header and 20 digits, then 20 digits a stretch
    const std::string text = "Stretch after stretch of a text, read by the workers.";
    const std::string code = EncodeInStretches(text, settings);
    const std::string mark(1, static_cast<char>(kEndOfTextMark));
    struct Case {
        const char* name;
        std::size_t markAt;  // the code's bytes kept before the mark
        std::size_t from;    // where the file stands when decoding begins
    };
    const Case cases[] = {
        {"within the header", 2, 0},
        {"right after the header", 4, 0},
        {"on the second stretch's first byte", 24, 0},
        {"on the third stretch's first byte", 44, 0},
        {"on the third stretch's last byte", 63, 0},
        {"within a stretch", 56, 0},
        {"right after the code", code.size(), 0},
        {"in a file read from its byte 7 on", 56, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prefix = "garbage";
        const std::string kept = code.substr(0, c.markAt);
        const std::string stored = (c.from ? prefix : "") + kept + mark + "after" + mark + "more";
        const std::size_t from = c.from ? prefix.size() : 0;
        const Failure failure = CheckCode(kept, CodeSource::File);
        std::string expected;
        if (!failure) DecodeCode(key, kept, LineBreak::Lf, expected);
        for (const Via via : {Via::File, Via::Pipe}) {
            const Decoded decoded = DecodeInStretches(stored, settings, via, false, Result<Key>(key), from);
            EXPECT_EQ(decoded.failure, failure);
            if (failure) continue;
            EXPECT_EQ(decoded.text, expected);
            EXPECT_EQ(decoded.bytesAfterMark, 10u);
        }
    }
}

// White space at the given places of the stored bytes: `run` begins at each of `places` (in order)
// in what is returned, the code's bytes filling in between.
std::string WithWhiteSpaceAt(std::string_view code, const std::vector<std::size_t>& places, std::string_view run) {
    std::string stored;
    for (const std::size_t place : places) {
        if (place < stored.size()) continue;  // within the run before
        const std::size_t take = std::min(place - stored.size(), code.size());
        stored.append(code.substr(0, take));
        code.remove_prefix(take);
        stored.append(run);
    }
    return stored.append(code);
}

// The code's text, what a window decodes of its digits alone, or its failure.
struct Expected {
    std::string text;
    Failure failure;
};
Expected AsTheWindowsDecode(const Key& key, std::string_view stored) {
    std::string digits(stored.substr(0, stored.find(static_cast<char>(kEndOfTextMark))));
    RemoveWhiteSpace(digits);
    Expected expected{{}, CheckCode(digits, CodeSource::File)};
    if (!expected.failure) expected.failure = DecodeFailure(DecodeCode(key, digits, LineBreak::Lf, expected.text));
    return expected;
}

TEST_F(StretchesTest, WrappedCodesDecodeAsTheirDigitsAlone) {
    std::string text;
    for (int i = 0; text.size() < 700; ++i) text += "Line " + std::to_string(i) + ",\tread back from mail.\r\n";
    const std::string code = EncodeInStretches(text, Small(64));
    for (const std::size_t columns : {1, 3, 64, 76}) {
        for (const std::string_view lineEnd : {"\n", "\r\n"}) {
            const std::string stored = testing::Wrapped(code, columns, lineEnd);
            for (const std::size_t stretch : {1, 5, 19, 64}) {
                for (const Via via : {Via::File, Via::Pipe}) {
                    SCOPED_TRACE(::testing::Message()
                                 << columns << " columns, " << lineEnd.size() << "-byte line end, " << stretch
                                 << "-byte text stretches, " << (via == Via::File ? "from a file" : "from a pipe"));
                    const Decoded decoded = DecodeInStretches(stored, Small(stretch), via);
                    EXPECT_FALSE(decoded.failure) << *decoded.failure;
                    EXPECT_TRUE(decoded.text == WithLfOnly(text)) << decoded.text.size() << " bytes";
                    EXPECT_FALSE(DecodeInStretches(stored, Small(stretch), via, true).failure);
                }
            }
        }
    }
}

// The workers of a file read stretches at fixed places: the header and 20 bytes, then 20 bytes each.
// White space that begins at each of those boundaries, or up to three bytes before or after it,
// shifts every group after it; so does white space that fills whole stretches, at the start, in the
// middle or at the end. A wrong byte behind such white space is still found.
TEST_F(StretchesTest, WhiteSpaceAroundEveryStretchBoundaryChangesNothing) {
    const cli::StretchSettings settings = Small(5);
    const std::string text = "Stretch after stretch of a wrapped code, read by the workers.\r\nYours, Bo.";
    const std::string code = EncodeInStretches(text, settings);
    std::vector<std::string> stored;
    for (const std::string_view run : {" ", "\r\n", "\t \n", "\n\n\n\n\n\n\n"}) {
        for (int shift = -3; shift <= 3; ++shift) {
            std::vector<std::size_t> places;
            for (std::size_t boundary = 4; boundary < 2 * code.size(); boundary += 20) {
                if (static_cast<int>(boundary) + shift >= 0) places.push_back(boundary + shift);
            }
            stored.push_back(WithWhiteSpaceAt(code, places, run));
        }
    }
    stored.push_back(code + std::string(20, ' ') + "\r\n" + std::string(40, '\n'));  // last stretches all white space
    stored.push_back(std::string(47, ' ') + code);                                   // so the first, header and all
    stored.push_back(code.substr(0, 30) + std::string(60, '\t') + code.substr(30));
    stored.push_back(testing::Wrapped(code, 3, "\n") + std::string(45, '\n') + ">");
    stored.push_back(WithWhiteSpaceAt(code + "x", {23, 24, 43, 44}, "\r\n"));
    for (const std::string& each : stored) {
        const Expected expected = AsTheWindowsDecode(key, each);
        for (const Via via : {Via::File, Via::Pipe}) {
            SCOPED_TRACE(::testing::Message()
                         << ::testing::PrintToString(each) << (via == Via::File ? " from a file" : " from a pipe"));
            const Decoded decoded = DecodeInStretches(each, settings, via);
            EXPECT_EQ(decoded.failure, expected.failure);
            if (!expected.failure) {
                EXPECT_EQ(decoded.text, expected.text);
            }
            EXPECT_EQ(DecodeInStretches(each, settings, via, true).failure, expected.failure);
        }
    }
}

// Random codes in random shapes, cut into random stretches: the same text and sentence as from a
// single stretch, and as the windows decode the digits alone.
TEST_F(StretchesTest, AnyCutAgreesWithASingleStretch) {
    cli::StretchSettings single;
    single.codeBytes = 1 << 20;
    single.workers = 1;
    single.slots = 2;
    KeyCodes codes = testing::SequentialCodes();
    codes[CellIndex(kTabRow, 1)] = codes[CellIndex(RowOfByte('A'), 1)];
    WriteFile(dir.file("repeat.key"), RenderKeyFile(codes));
    const Key repeatKey = LoadKeyFile(dir.file("repeat.key"), KeyUse::Decoding).value();
    const std::string whiteSpace = " \t\r\n";
    std::mt19937 random(22);
    for (int round = 0; round < 150; ++round) {
        std::string text(random() % 120, '\0');
        for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? "\r\n\tA"[random() % 4] : 32 + random() % 224);
        std::string stored = EncodeInStretches(text, Small(1 + random() % 40));
        if (random() % 2 == 0) {
            const std::size_t columns = 1 + random() % 80;
            stored =
                testing::Wrapped(stored, columns, random() % 2 == 0 ? "\n" : "\r\n", random() % 4 == 0 ? "\t" : "");
        }
        const std::size_t sprinkled = random() % 3 == 0 ? random() % 40 : 0;
        for (std::size_t i = 0; i < sprinkled; ++i) {
            const std::string run(1 + random() % 30, whiteSpace[random() % whiteSpace.size()]);
            stored.insert(random() % (stored.size() + 1), run);
        }
        if (random() % 8 == 0) stored.insert(random() % (stored.size() + 1), std::string(1, "x>\xa0\v"[random() % 4]));
        if (random() % 8 == 0) stored.insert(random() % (stored.size() + 1), std::string(1, kEndOfTextMark));
        if (!stored.empty() && random() % 8 == 0)
            stored.erase(random() % stored.size(), 1);  // a digit short, or a line end
        const bool withRepeat = random() % 6 == 0;
        const Key& usedKey = withRepeat ? repeatKey : key;

        cli::StretchSettings cut;
        cut.codeBytes = 1 + random() % 64;
        cut.workers = 1 + random() % 3;
        cut.slots = cut.workers + random() % 3;
        const Via via = random() % 2 == 0 ? Via::File : Via::Pipe;
        const bool checkOnly = random() % 4 == 0;
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << ", " << ::testing::PrintToString(stored) << ", stretches of "
                     << cut.codeBytes << (via == Via::File ? " from a file" : " from a pipe"));
        const Decoded whole = DecodeInStretches(stored, single, via, checkOnly, Result<Key>(usedKey));
        const Decoded decoded = DecodeInStretches(stored, cut, via, checkOnly, Result<Key>(usedKey));
        EXPECT_EQ(decoded.failure, whole.failure);
        // What a failing run wrote before its failure was found never leaves the program.
        if (!whole.failure) {
            EXPECT_EQ(decoded.text, whole.text);
            EXPECT_EQ(decoded.bytesAfterMark, whole.bytesAfterMark);
        }
        const Expected expected = AsTheWindowsDecode(usedKey, stored);
        EXPECT_EQ(whole.failure, expected.failure);
        if (!expected.failure && !checkOnly) {
            EXPECT_EQ(whole.text, expected.text);
        }
    }
}

}  // namespace
}  // namespace veskarin
