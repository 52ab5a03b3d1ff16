// The command line's encoding and decoding in stretches, on worker threads, with stretches small
// enough that a short text crosses many of their boundaries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "cli/stretches.h"
#include "core/encoding.h"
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

}  // namespace
}  // namespace veskarin
