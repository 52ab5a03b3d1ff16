// The command line's encoding and decoding in stretches, on worker threads, with stretches small
// enough that a short text crosses many of their boundaries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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
        EXPECT_EQ(cli::EncodeInStretches(key, columns, reader, file.fd, out, settings), cli::EncodeEnd::Done);
        return out.bytes();
    }

    struct Decoded {
        std::string text;
        Failure failure;
    };
    Decoded DecodeInStretches(std::string_view code, const cli::StretchSettings& settings, bool checkOnly = false) {
        WriteFile(dir.file("code"), code);
        const OpenFile file(dir.file("code"));
        EndMarkReader reader(file.fd);
        const Result<Key> loaded(key);
        CodeStreamDecoder decoder(loaded, LineBreak::Lf);
        CollectedOutput out;
        EXPECT_TRUE(cli::DecodeInStretches(reader, file.fd, decoder, checkOnly ? nullptr : &out, settings));
        return {out.bytes(), decoder.finish()};
    }

    // The same stretches encoded one after the other on this thread.
    std::string EncodedOneByOne(std::string_view text, std::size_t stretchBytes) {
        if (text.empty()) return {};
        ColumnStream ownColumns = columns;
        Encoder encoder(key, ownColumns);
        std::string code = encoder.header();
        std::string buffer(encoder.maxOutput(stretchBytes), '\0');
        for (std::size_t at = 0, index = 0; at < text.size(); at += stretchBytes, ++index) {
            const bool afterCarriageReturn = at > 0 && text[at - 1] == '\r';
            code.append(buffer.data(), encoder.encodeStretch(index, afterCarriageReturn, text.substr(at, stretchBytes), buffer.data()));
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
        const Decoded decoded = DecodeInStretches(code, settings);
        EXPECT_EQ(decoded.failure, expected);
        EXPECT_TRUE(decoded.text == WithLfOnly(c.text)) << decoded.text.size() << " bytes";
        const Decoded checked = DecodeInStretches(code, settings, true);
        EXPECT_EQ(checked.failure, expected);
        EXPECT_TRUE(checked.text.empty());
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
        {fine + group, messages::kKeyFileWrong},                         // in the last stretch
        {fine.substr(0, 40) + group + fine.substr(40), messages::kKeyFileWrong},
        {fine + group + "x", messages::kLoadWrongFormat},                // the code's own check comes first
        {fine + "1", messages::kLoadWrongFormat},
    };
    WriteFile(dir.file("repeat.key"), RenderKeyFile(codes));
    const Result<Key> repeatKey = LoadKeyFile(dir.file("repeat.key"), KeyUse::Decoding);
    ASSERT_TRUE(repeatKey);
    for (const Case& c : cases) {
        for (const bool checkOnly : {false, true}) {
            SCOPED_TRACE(c.code.size());
            WriteFile(dir.file("code"), c.code);
            const OpenFile file(dir.file("code"));
        EndMarkReader reader(file.fd);
            CodeStreamDecoder decoder(repeatKey, LineBreak::Lf);
            CollectedOutput out;
            cli::DecodeInStretches(reader, file.fd, decoder, checkOnly ? nullptr : &out, settings);
            EXPECT_EQ(decoder.finish(), c.failure);
        }
    }
}

}  // namespace
}  // namespace veskarin
