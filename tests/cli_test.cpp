// The command line as its users meet it: the built program run with files and pipes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

#include "core/encoding.h"
#include "core/key_generation.h"
#include "core/messages.h"
#include "test_support.h"

extern char** environ;

namespace veskarin {
namespace {

using testing::ReadFile;
using testing::WriteFile;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    testing::TempDir captures;  // apart, so that `dir` shows exactly what the program left
    const std::string key = dir.file("my.key");

    void SetUp() override { WriteFile(key, RenderKeyFile(GenerateKey())); }

    Outcome Veskarin(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
        const std::string out = captures.file("stdout"), err = captures.file("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> words{VESKARIN_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome run;
        if (posix_spawn(&pid, VESKARIN_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    // Writes `bytes` into a file of `dir` and returns its path.
    std::string Given(std::string_view name, std::string_view bytes) {
        WriteFile(dir.file(name), bytes);
        return dir.file(name);
    }

    std::string CodeOf(std::string_view text, const std::string& keyFile) {
        ColumnStream columns;
        std::string code;
        EncodeText(ParseKeyFile(ReadFile(keyFile)).value(), columns, text, code);
        return code;
    }
};

std::string Line(std::string_view sentence) { return std::string(sentence) + "\n"; }

TEST_F(CliTest, HelpAndVersionSucceed) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"decode", "--help"}, {"--version"}}) {
        SCOPED_TRACE(args.front());
        const Outcome run = Veskarin(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(run.out.empty());
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(CliTest, AWrongCommandLineExitsWith2) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"encode"},
        {"encode", "-k"},
        {"decode", "--output"},
        {"encode", "-k", key, "a.txt", "b.txt"},
        {"decode", "-k", key, "--bogus"},
        {"encode", "-k", key, "--force"},
        {"newkey"},
        {"newkey", "a.key", "b.key"},
        {"newkey", "-k", key, dir.file("new.key")},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome run = Veskarin(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.key")));
}

TEST_F(CliTest, NewKeyWritesAKeyForItsOwnerAndReplacesOneOnlyWithForce) {
    const std::string made = dir.file("made.key");
    ASSERT_EQ(Veskarin({"newkey", made}).status, 0);
    EXPECT_EQ(testing::ModeOf(made), 0600u);
    const std::string first = ReadFile(made);
    EXPECT_EQ(first.size(), 4u + 4u * kCellCount);
    EXPECT_EQ(first.substr(0, 4), "0114");
    EXPECT_TRUE(ParseKeyFile(first).ok());

    const Outcome refused = Veskarin({"newkey", made});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err, "");
    EXPECT_EQ(ReadFile(made), first);

    ASSERT_EQ(Veskarin({"newkey", "--force", made}).status, 0);
    EXPECT_NE(ReadFile(made), first);
    EXPECT_EQ(testing::ModeOf(made), 0600u);

    const Outcome nowhere = Veskarin({"newkey", dir.file("missing/new.key")});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, Line(messages::kCannotCreateKeyFile));
}

TEST_F(CliTest, RoundTripThroughFilesGivesTheTextWithUnixLineBreaks) {
    const std::string text = Given("letter.txt", "Dear Ann,\r\nthe key\tis\rin the\nbox. \xe9\xff\x01\r\n");
    ASSERT_EQ(Veskarin({"encode", "--key", key, "--output", dir.file("letter.etx"), text}).status, 0);
    const std::string code = ReadFile(dir.file("letter.etx"));
    EXPECT_EQ(code.substr(0, 4), "0114");
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }));
    EXPECT_EQ(code.size(), 4u + 4u * 36u);

    ASSERT_EQ(Veskarin({"decode", "-k", key, "-o", dir.file("back.txt"), dir.file("letter.etx")}).status, 0);
    EXPECT_EQ(ReadFile(dir.file("back.txt")), "Dear Ann,\nthe key\tis\nin the\nbox. \xe9\xff\n");
}

TEST_F(CliTest, RoundTripThroughPipes) {
    const Outcome encoded = Veskarin({"encode", "--key=" + key}, Given("in.txt", "one\r\ntwo\n"));
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(encoded.err, "");
    const Outcome decoded = Veskarin({"decode", "-k", key, "-o", "-", "-"}, Given("in.etx", encoded.out));
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, "one\ntwo\n");
}

TEST_F(CliTest, Byte26EndsWhatIsRead) {
    const Outcome encoded = Veskarin({"encode", "-k", key}, Given("in.txt", "AB\x1a" "CD"));
    ASSERT_EQ(encoded.status, 0);
    EXPECT_EQ(encoded.out.size(), 4u + 2u * 4u);
    const Outcome decoded = Veskarin({"decode", "-k", key}, Given("in.etx", encoded.out + "\x1a" "rubbish\r\n"));
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, "AB");
}

TEST_F(CliTest, AnEmptyTextEncodesToNothing) {
    for (const std::string_view text : {"", "\x1a" "after the mark"}) {
        const Outcome toStdout = Veskarin({"encode", "-k", key}, Given("in.txt", text));
        EXPECT_EQ(toStdout.status, 0);
        EXPECT_EQ(toStdout.out, "");
        ASSERT_EQ(Veskarin({"encode", "-k", key, "-o", dir.file("out.etx")}, dir.file("in.txt")).status, 0);
        EXPECT_EQ(ReadFile(dir.file("out.etx")), "");
    }
}

// Every failure: its sentence on standard error, status 1, and nothing written anywhere.
TEST_F(CliTest, AFailureWritesNothing) {
    const KeyCodes codes = testing::SequentialCodes();
    KeyCodes repeated = codes;
    repeated[CellIndex(kTabRow, 1)] = repeated[CellIndex(RowOfByte('A'), 1)];
    const std::string sequential = Given("sequential.key", RenderKeyFile(codes));
    const std::string damaged = Given("damaged.key", RenderKeyFile(codes).substr(0, 100));
    const std::string tooWide = Given("wide.key", testing::KeyFileBytes("0114", codes, 4, "-001"));
    const std::string otherVersion = Given("version.key", testing::KeyFileBytes("1114", codes, 4));
    const std::string repeatKey = Given("repeat.key", RenderKeyFile(repeated));
    const std::string text = Given("text.txt", "Hello\r\n");
    const std::string code = CodeOf("Hello", sequential);
    const std::string good = Given("good.etx", code);
    const std::string missing = dir.file("missing");

    struct FailureCase {
        const char* name;
        std::vector<std::string> args;
        std::string_view sentence;
        std::string input = "/dev/null";
    };
    const FailureCase cases[] = {
        {"encode, no key file", {"encode", "-k", missing, text}, messages::kKeyFileNotFound},
        {"encode, a folder as key", {"encode", "-k", dir.path(), text}, messages::kKeyFileNotFound},
        {"encode, damaged key", {"encode", "-k", damaged, text}, messages::kKeyFileUnreadable},
        {"encode, key code wider than its width", {"encode", "-k", tooWide, text}, messages::kKeyFileUnreadable},
        {"encode, no input", {"encode", "-k", sequential, missing}, messages::kCannotOpenFile},
        {"encode, a folder as input", {"encode", "-k", sequential, dir.path()}, messages::kCannotOpenFile},
        {"decode, no key file", {"decode", "-k", missing, good}, messages::kKeyFileNotFound},
        {"decode, damaged key", {"decode", "-k", damaged, good}, messages::kKeyFileUnreadable},
        {"decode, no input", {"decode", "-k", sequential, missing}, messages::kCannotOpenFile},
        {"decode, empty code", {"decode", "-k", sequential, Given("empty.etx", "")}, messages::kNothingToLoad},
        {"decode, line end", {"decode", "-k", sequential, Given("crlf.etx", code + "\r\n")}, messages::kLoadWrongFormat},
        {"decode, line end before the missing key", {"decode", "-k", missing, dir.file("crlf.etx")}, messages::kLoadWrongFormat},
        {"decode, one digit", {"decode", "-k", sequential, Given("1.etx", "1")}, messages::kLoadWrongFormat},
        {"decode, two digits", {"decode", "-k", sequential, Given("01.etx", "01")}, messages::kLoadWrongFormat},
        {"decode, three digits", {"decode", "-k", sequential, Given("021.etx", "021")}, messages::kLoadWrongVersion},
        {"decode, version 2", {"decode", "-k", sequential, Given("v2.etx", "02" + code.substr(2))}, messages::kLoadWrongVersion},
        {"decode, width 0", {"decode", "-k", sequential, Given("w0.etx", "0110")}, messages::kLoadWrongFormat},
        {"decode, width not dividing", {"decode", "-k", sequential, Given("odd.etx", code + "1")}, messages::kLoadWrongFormat},
        {"decode, bad code from standard input", {"decode", "-k", sequential}, messages::kLoadWrongFormat, dir.file("crlf.etx")},
        {"decode, key of another version", {"decode", "-k", otherVersion, good}, messages::kKeyVersionMismatch},
        {"decode, repeated key code met", {"decode", "-k", repeatKey, Given("meets.etx", CodeOf("BAB", sequential).substr(0, 8) + "2155")}, messages::kKeyFileWrong},
    };
    static_assert(1000 + (RowOfByte('A') - 1) * kColumnCount == 2155);

    const std::string out = Given("out.txt", "precious");
    const auto entries = dir.entries();
    for (const auto& c : cases) {
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (toFile ? ", into a file" : ", to standard output"));
            auto args = c.args;
            if (toFile) args.insert(args.begin() + 1, {"-o", out});
            const Outcome run = Veskarin(args, c.input);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, Line(c.sentence));
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(ReadFile(out), "precious");
            EXPECT_EQ(dir.entries(), entries);
        }
    }
}

TEST_F(CliTest, AnOutputThatCannotBeWrittenFailsCleanly) {
    const std::string text = Given("text.txt", std::string(100000, 'x'));
    const std::string code = Given("text.etx", CodeOf(std::string(300000, 'x'), key));
    for (const auto& input : {text, Given("empty.txt", "")}) {
        const Outcome run = Veskarin({"encode", "-k", key, "-o", dir.file("missing/out.etx"), input});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, Line(messages::kCannotSaveFile));
    }
    const Outcome decodeNowhere = Veskarin({"decode", "-k", key, "-o", dir.file("missing/out.txt"), code});
    EXPECT_EQ(decodeNowhere.status, 1);
    EXPECT_EQ(decodeNowhere.err, Line(messages::kCannotSaveFile));

    // A disk that fills up halfway.
    const std::string out = Given("out.txt", "precious");
    const auto entries = dir.entries();
    for (const auto& args : {std::vector<std::string>{"encode", "-k", key, "-o", out, text},
                             std::vector<std::string>{"decode", "-k", key, "-o", out, code}}) {
        SCOPED_TRACE(args.front());
        Outcome run;
        {
            const testing::FileSizeLimit diskNearlyFull(64 * 1024);
            run = Veskarin(args);
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, Line(messages::kCannotSaveFile));
        EXPECT_EQ(ReadFile(out), "precious");
        EXPECT_EQ(dir.entries(), entries);
    }
}

// A text too large for the program to hold back in memory before it writes to standard output.
TEST_F(CliTest, ALargeCodeIsCheckedWholeBeforeAnyOutput) {
    KeyCodes codes = testing::SequentialCodes();
    codes[CellIndex(kTabRow, 1)] = codes[CellIndex(RowOfByte('A'), 1)];
    const std::string repeatKey = Given("repeat.key", RenderKeyFile(codes));
    const std::size_t groups = 16 * 1024 * 1024 + 1000;
    std::string code = "0114";
    code.reserve(4 + 4 * (groups + 1));
    const std::string b = std::to_string(codes[CellIndex(RowOfByte('B'), 1)]);
    for (std::size_t g = 0; g < groups; ++g) code += b;
    const std::string large = Given("large.etx", code);

    const Outcome decoded = Veskarin({"decode", "-k", repeatKey, large});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out.size(), groups);
    EXPECT_EQ(decoded.out.find_first_not_of('B'), std::string::npos);

    code += std::to_string(codes[CellIndex(RowOfByte('A'), 1)]);  // met only at the very end
    Given("large.etx", code);
    const std::string out = Given("out.txt", "precious");
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "into a file" : "to standard output");
        std::vector<std::string> args{"decode", "-k", repeatKey, large};
        if (toFile) args.insert(args.end(), {"-o", out});
        const Outcome run = Veskarin(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, Line(messages::kKeyFileWrong));
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(out), "precious");
    }
}

}  // namespace
}  // namespace veskarin
