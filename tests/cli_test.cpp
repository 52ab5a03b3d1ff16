// The command line as its users meet it: the built program run with files and pipes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "code_shapes.h"
#include "core/code_check.h"
#include "core/decoding.h"
#include "core/encoding.h"
#include "core/key_generation.h"
#include "core/messages.h"
#include "test_support.h"

// Starts the built program as a child process, then checks its exit status, what it put on its two
// output streams and the files it left. Spawn starts a run and WaitFor reaps it; the fixture's
// Veskarin and ThroughPipes wrap the two, with files or pipes as standard streams, and hand back
// an Outcome. SetUp writes a new key before a test begins, and codes for the decoding tests are
// mostly made in the test process by CodeOf. Tests that must act in the middle of a run start the
// child themselves, or trace it up to a chosen system call, and signal it there.
extern char** environ;

namespace veskarin {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The status is the program's exit code, or -1 when it could not be started or was ended by a
// signal; no real exit code (0 to 255) equals that. The text in out stays empty when a test named
// its own output file.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts the program in a process group of its own with the given standard streams, the
// interrupting signals as they are by default (unless `keepIgnored`), and `environment` added.
pid_t Spawn(const std::vector<std::string>& args, int in, int out, int err,
            const std::vector<std::string>& environment = {}, bool keepIgnored = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The callers open their descriptors close-on-exec, and the copies made here do not carry that
    // flag, so the child gets streams 0, 1 and 2 but not the test's pipe ends. If it held the
    // write end of its own input pipe, it would never see the end of its input.
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec. These three are set back to their default
    // unless the caller has ignored one on purpose and wants the child to start that way.
    if (!keepIgnored) {
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signalNumber);
    }
    // SetUp ignores SIGPIPE in the test process and the child would inherit that. It is reset even
    // with keepIgnored, so the program meets a closed pipe as it would when started from a shell.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 makes the child the leader of a new group numbered like its pid. That is what lets a
    // test signal the group with kill(-pid) and not hit itself.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> words{VESKARIN_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words must be complete before this loop;
    // adding to it later could move the strings and leave argv dangling.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The added variables stand before the inherited ones. A lookup takes the first match, so a
    // TMPDIR given by a test wins over one already set for the test process.
    std::vector<std::string> variables = environment;
    for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    // On failure posix_spawn returns an error number and may leave pid unspecified. Setting it to
    // -1 makes WaitFor report failure without waiting.
    if (posix_spawn(&pid, VESKARIN_BINARY, &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Returns the raw wait status, which still tells an exit from a signal, or -1 when there is
// nothing to wait for. The check on pid is needed because waitpid(-1) would reap whichever child
// ended first.
int WaitFor(pid_t pid) {
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid ? status : -1;
}

// Turns death by a signal into -1. A failed wait comes out as -1 too, since a status with all its
// bits set does not count as a normal exit.
int ExitStatus(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

// Both ends of a pipe, closed when the pipe goes.
struct Pipe {
    // An end is -1 when it is closed or was never opened. Both close methods check for that, so a
    // test may close an end early and the destructor will not close the same number again, which
    // might by then belong to another file.
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) read = ends[0], write = ends[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (read >= 0) ::close(read);
        read = -1;
    }
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

// Everything that arrives on a descriptor until its end, read by a thread of its own.
class Collector {
public:
    // Reading starts at once, in the constructor. The descriptor is borrowed: it must stay open
    // until bytes() has returned, and the loop ends at the end of input or at a read error alike.
    explicit Collector(int fd)
        : thread_([this, fd] {
              char buffer[65536];
              for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                  bytes_.append(buffer, static_cast<std::size_t>(got));
          }) {}
    // Waits for the reader to finish before handing out the text, so the two threads do not touch
    // bytes_ at the same time. It blocks as long as some process holds the write end open, so the
    // caller must close its own copy first.
    const std::string& bytes() {
        if (thread_.joinable()) thread_.join();
        return bytes_;
    }
    // Joins the thread if no one has asked for the bytes yet; destroying a std::thread that is
    // still joinable ends the process.
    ~Collector() { bytes(); }

private:
    // Must stay declared before thread_: members are built in this order, and the thread appends
    // to this string as soon as it runs.
    std::string bytes_;
    std::thread thread_;
};

// A write to a pipe may take part of the bytes, so the rest is offered again until nothing is
// left. With SIGPIPE ignored, a reader that has gone shows up as a failed write and a false
// result. Empty input succeeds without a write.
bool WriteAllTo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// GoogleTest builds a new fixture object for each TEST_F, so tests share neither folders nor keys
// and can run in any order.
class CliTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    testing::TempDir captures;  // apart, so that `dir` shows exactly what the program left
    // Built from dir, so it must be declared after it.
    const std::string key = dir.file("my.key");

    void SetUp() override {
        WriteFile(key, RenderKeyFile(GenerateKey()));
        std::signal(SIGPIPE, SIG_IGN);  // a program that ends early must not end the test feeding it
    }

    // Runs the program to its end with standard input read from the file `input` and standard
    // output written to the file `output` (a capture file when empty, opened with `outputFlags`).
    Outcome Veskarin(const std::vector<std::string>& args, const std::string& input = "/dev/null",
                     const std::string& output = {}, int outputFlags = O_TRUNC) {
        const std::string out = output.empty() ? captures.file("stdout") : output;
        const std::string err = captures.file("stderr");
        const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        // The default O_TRUNC empties an earlier capture. The key file test passes O_APPEND
        // instead, because there the output is the key itself and truncating it would destroy it
        // before the program had even started.
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | outputFlags, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        Outcome run;
        run.status = ExitStatus(WaitFor(Spawn(args, in, outFd, errFd)));
        for (const int fd : {in, outFd, errFd}) ::close(fd);
        // Read after the child has been waited for, so the capture is complete. With a named
        // output the caller looks at that file itself.
        run.out = output.empty() ? ReadFile(out) : "";
        run.err = ReadFile(err);
        return run;
    }

    // Runs the program with `input` fed through a pipe (or read from the file `inputFile`) and
    // standard output a pipe.
    Outcome ThroughPipes(const std::vector<std::string>& args, std::string_view input,
                         const std::vector<std::string>& environment = {}, const std::string& inputFile = {}) {
        Pipe in, out;
        const std::string err = captures.file("stderr");
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // With an input file the child reads that file directly and the pipe in goes unused; such
        // callers pass an empty input, so nothing is written to the pipe whose read end is closed
        // below.
        const int inFd = inputFile.empty() ? in.read : ::open(inputFile.c_str(), O_RDONLY | O_CLOEXEC);
        const pid_t pid = Spawn(args, inFd, out.write, errFd, environment);
        if (!inputFile.empty()) ::close(inFd);
        ::close(errFd);
        // The parent must drop its copies of the child's ends. Holding out.write would keep the
        // collector waiting for an end that never comes, and holding in.read would let the feeding
        // block for ever, not fail, once the program has ended early.
        in.closeRead();
        out.closeWrite();
        // Reading must begin before the input is fed. Otherwise a long run could fill both pipes,
        // with the program waiting to write its output and the test waiting to write its input.
        Collector collected(out.read);
        // The result is not checked: a program that refuses its input may stop reading early, and
        // the test judges it by its status and output.
        WriteAllTo(in.write, input);
        // Gives the program the end of its input. It must come before the wait, or a program that
        // reads to the end would never finish.
        in.closeWrite();
        Outcome run;
        run.status = ExitStatus(WaitFor(pid));
        run.out = collected.bytes();
        run.err = ReadFile(err);
        return run;
    }

    // Writes `bytes` into a file of `dir` and returns its path.
    std::string Given(std::string_view name, std::string_view bytes) {
        WriteFile(dir.file(name), bytes);
        return dir.file(name);
    }

    // Encodes through the library in the test process, so the decoding tests do not depend on the
    // encode command. The key file must be a valid one, as the parse result is used unchecked.
    std::string CodeOf(std::string_view text, const std::string& keyFile) {
        ColumnStream columns;
        std::string code;
        Encoder encoder = testing::EncoderFor(ParseKeyFile(ReadFile(keyFile), KeyUse::Encoding).value(), columns);
        EncodeText(encoder, text, code);
        return code;
    }
};

// The sentences in messages carry no line feed, while the program ends what it prints with one.
std::string Line(std::string_view sentence) { return std::string(sentence) + "\n"; }

TEST_F(CliTest, HelpAndVersionSucceed) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"decode", "--help"}, {"--version"}}) {
        SCOPED_TRACE(args.front());
        const Outcome run = Veskarin(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(run.out.empty());
        EXPECT_EQ(run.err, "");

        // /dev/full opens normally but refuses writes for lack of space, so this shows that help
        // text that could not be delivered counts as a failure and not as a success.
        const Outcome unwritten = Veskarin(args, "/dev/null", "/dev/full");
        EXPECT_EQ(unwritten.status, 1);
        EXPECT_EQ(unwritten.err, "Unable to write to standard output.\n");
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
        // An empty file name, as an unset variable gives, never means a standard stream.
        {"encode", "-k", key, "-o", "", dir.file("new.key")},
        {"decode", "-k", key, "--output=", dir.file("new.key")},
        {"encode", "-k", key, ""},
        // The columns of --wrap: a whole number from 0 up, and for encode alone.
        {"encode", "-k", key, "--wrap"},
        {"encode", "-k", key, "--wrap", "-1"},
        {"encode", "-k", key, "-w", "+3"},
        {"encode", "-k", key, "--wrap", "1.5"},
        {"encode", "-k", key, "--wrap", " 76"},
        {"encode", "-k", key, "--wrap", "0x10"},
        {"encode", "-k", key, "--wrap="},
        {"encode", "-k", key, "--wrap", "seventy"},
        {"decode", "-k", key, "--wrap", "76"},
        {"newkey", "--wrap", "76", dir.file("new.key")},
    };
    // Status 2 is kept for a command line that cannot be understood; the tests of work that fails
    // expect 1.
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome run = Veskarin(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
    // Several cases name this file as a key to be made. A program that skipped over the bad option
    // and went on would have created it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.key")));
}

TEST_F(CliTest, NewKeyWritesAKeyForItsOwnerAndReplacesOneOnlyWithForce) {
    const std::string made = dir.file("made.key");
    ASSERT_EQ(Veskarin({"newkey", made}).status, 0);
    EXPECT_EQ(testing::ModeOf(made), 0600u);
    const std::string first = ReadFile(made);
    // A header of four digits, then four digits for each cell of the key. The header 0114 ends in
    // that width, 4.
    EXPECT_EQ(first.size(), 4u + 4u * kCellCount);
    EXPECT_EQ(first.substr(0, 4), "0114");
    EXPECT_TRUE(ParseKeyFile(first, KeyUse::Encoding).ok());

    const Outcome refused = Veskarin({"newkey", made});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err, "");
    // The refusal must leave the old key as it was, byte for byte, since codes made with it could
    // not be decoded otherwise.
    EXPECT_EQ(ReadFile(made), first);

    ASSERT_EQ(Veskarin({"newkey", "--force", made}).status, 0);
    EXPECT_NE(ReadFile(made), first);
    // Checked again because a replacement is a different case from a first creation and must not
    // end up readable by others.
    EXPECT_EQ(testing::ModeOf(made), 0600u);

    // The folder of this path does not exist, and newkey is expected to fail and not to make it.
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
    // CR LF and a lone CR each become one line feed, and byte 1 is dropped. The four lines then
    // hold 10, 11, 7 and 8 characters, 36 together, which gives 4 + 144 = 148 digits.
    EXPECT_EQ(code.size(), 4u + 4u * 36u);

    ASSERT_EQ(Veskarin({"decode", "-k", key, "-o", dir.file("back.txt"), dir.file("letter.etx")}).status, 0);
    EXPECT_EQ(ReadFile(dir.file("back.txt")), "Dear Ann,\nthe key\tis\nin the\nbox. \xe9\xff\n");
}

TEST_F(CliTest, RoundTripThroughPipes) {
    const Outcome encoded = Veskarin({"encode", "--key=" + key}, Given("in.txt", "one\r\ntwo\n"));
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(encoded.err, "");
    // A dash stands for standard output after -o and for standard input as the file name. The run
    // above leaves both out, which means the same.
    const Outcome decoded = Veskarin({"decode", "-k", key, "-o", "-", "-"}, Given("in.etx", encoded.out));
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, "one\ntwo\n");
}

TEST_F(CliTest, Byte26EndsWhatIsReadAndWhatFollowsIsCounted) {
    // The literal is split because a hex escape takes in the hex digits that follow it, and C and
    // D would be read as part of it.
    const Outcome encoded = Veskarin({"encode", "-k", key}, Given("in.txt",
                                                                  "AB\x1a"
                                                                  "CD"));
    ASSERT_EQ(encoded.status, 0);
    // Only A and B are encoded: a header of 4 digits and two groups of 4, so 12.
    EXPECT_EQ(encoded.out.size(), 4u + 2u * 4u);
    EXPECT_EQ(encoded.err, "2 bytes after the end mark (byte 26) were left out.\n");
    const Outcome decoded = Veskarin({"decode", "-k", key}, Given("in.etx", encoded.out + "\x1a"
                                                                                          "rubbish\r\n"));
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, "AB");
    // The word is 7 bytes and its CR LF 2 more. Line breaks after the mark are counted, though
    // before it they would be passed over. The notice goes to standard error and the run still
    // succeeds.
    EXPECT_EQ(decoded.err, "9 bytes after the end mark (byte 26) were left out.\n");

    struct Case {
        const char* name;
        std::string text;
        std::string notice;
    };
    // Far more than a pipe holds at once by default, so the count has to be added up over several
    // reads.
    const std::string far(300000, 'x');
    // In the second row the further mark is itself a byte after the end mark, and it is counted in
    // the singular sentence. A mark with nothing after it gives no notice.
    const Case cases[] = {
        {"nothing after the mark", "AB\x1a", ""},
        {"one byte", "AB\x1a\x1a", "1 byte after the end mark (byte 26) was left out.\n"},
        {"many pieces", "AB\x1a" + far, "300000 bytes after the end mark (byte 26) were left out.\n"},
    };
    for (const auto& c : cases) {
        for (const bool piped : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (piped ? ", through a pipe" : ", from a file"));
            const Outcome run = piped ? ThroughPipes({"encode", "-k", key}, c.text)
                                      : Veskarin({"encode", "-k", key, Given("in.txt", c.text)});
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.out.size(), 4u + 2u * 4u);
            EXPECT_EQ(run.err, c.notice);
        }
    }
}

// A code read back from mail, chat and paper: white space anywhere is passed over, from a file read
// twice, into a file and from a pipe held back; any other byte is still a wrong format, and nothing
// is written then.
TEST_F(CliTest, CodesThatTravelDecodeAsTheirDigitsAlone) {
    const std::string text = "Dear Ann,\nthe parcel left on Tuesday; the key is where we said.\n\tYours, Bo.\n";
    for (const testing::CodeShape& shape : testing::ShapesOf(CodeOf(text, key))) {
        const std::string stored = Given("shape.etx", shape.bytes);
        const bool passes = shape.verdict == testing::ShapeVerdict::AsTheDigits;
        // Input without a single digit is told apart from input with a wrong byte in it. A shape
        // that passes does not use this sentence.
        const std::string sentence = shape.verdict == testing::ShapeVerdict::Nothing ? Line(messages::kNothingToLoad)
                                                                                     : Line(messages::kLoadWrongFormat);
        SCOPED_TRACE(shape.name);
        const Outcome fromFile = Veskarin({"decode", "-k", key, stored});
        const Outcome intoFile = Veskarin({"decode", "-k", key, "-o", dir.file("out.txt"), stored});
        const Outcome fromPipe = ThroughPipes({"decode", "-k", key}, shape.bytes);
        for (const Outcome& run : {fromFile, fromPipe}) {
            EXPECT_EQ(run.status, passes ? 0 : 1);
            EXPECT_EQ(run.out, passes ? text : "");
            EXPECT_EQ(run.err, passes ? "" : sentence);
        }
        EXPECT_EQ(intoFile.status, passes ? 0 : 1);
        // A passing shape is compared by the file it wrote, a failing one by its sentence, because
        // then no file is expected.
        EXPECT_EQ(passes ? ReadFile(dir.file("out.txt")) : intoFile.err, passes ? text : sentence);
        // Without this, the file of one passing shape would still be there for the next and could
        // hide a run that wrote nothing. Removing a file that is not there is no error.
        std::filesystem::remove(dir.file("out.txt"));
    }

    // The end mark still ends the code, what follows it counted: a line break before it too.
    const std::string wrapped = testing::Wrapped(CodeOf(text, key), 76, "\r\n");
    const Outcome marked = Veskarin({"decode", "-k", key, Given("marked.etx", wrapped + "\x1a\r\n")});
    EXPECT_EQ(marked.status, 0);
    EXPECT_EQ(marked.out, text);
    EXPECT_EQ(marked.err, "2 bytes after the end mark (byte 26) were left out.\n");
}

// A wrapped code of many of the program's own stretches: the text whole, and not a byte of it on
// standard output when the last line holds a wrong byte.
TEST_F(CliTest, ALongWrappedCodeDecodesWholeOrWritesNothing) {
    std::string text;
    // At four digits a character, 600000 characters make a code of over 2.4 million digits, or
    // more than 31000 lines of 76.
    for (int i = 0; text.size() < 600000; ++i) text += "Line " + std::to_string(i) + " of a long letter.\n";
    const std::string wrapped = testing::Wrapped(CodeOf(text, key), 76, "\r\n");
    for (const std::string& ending : {std::string(), std::string(">\r\n")}) {
        SCOPED_TRACE(ending.empty() ? "good" : "a quote mark on the last line");
        const std::string stored = Given("long.etx", wrapped + ending);
        const Outcome fromFile = Veskarin({"decode", "-k", key, stored});
        const Outcome fromPipe = ThroughPipes({"decode", "-k", key}, wrapped + ending);
        for (const Outcome& run : {fromFile, fromPipe}) {
            EXPECT_EQ(run.status, ending.empty() ? 0 : 1);
            // Compared inside EXPECT_TRUE so that a failure prints a length and not two texts of
            // 600000 bytes.
            EXPECT_TRUE(run.out == (ending.empty() ? text : "")) << run.out.size() << " bytes written";
        }
    }
}

TEST_F(CliTest, EncodeWrapsTheCodeAsBase64Does) {
    const std::string text = Given("letter.txt", "Dear Ann,\r\nsee you at noon.\n");  // 27 characters
    struct Case {
        std::vector<std::string> options;
        std::size_t columns;  // 0: no line feed at all
    };
    // The last width is too large for 64 bits and is still accepted as one long line, unlike the
    // malformed widths that end with status 2. Leading zeros do not change a width either: 007
    // wraps at 7.
    const Case cases[] = {
        {{}, 0},
        {{"--wrap", "0"}, 0},
        {{"--wrap", "76"}, 76},
        {{"-w", "1"}, 1},
        {{"--wrap=7"}, 7},
        {{"--wrap", "4"}, 4},      // the code's 112 digits fill every line: no empty line after them
        {{"--wrap", "112"}, 112},  // one full line
        {{"--wrap", "007"}, 7},
        {{"--wrap", "99999999999999999999999"}, 1000},  // beyond any code: one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> args{"encode", "-k", key};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(text);
        const Outcome run = Veskarin(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The expected layout is built from this run's own digits, so the comparison below judges
        // the placing of the line feeds alone. Whether the digits are right is shown by decoding
        // them.
        std::string digits = run.out;
        RemoveWhiteSpace(digits);
        ASSERT_EQ(digits.size(), 4u + 4u * 27u);
        EXPECT_EQ(run.out, c.columns == 0 ? digits : testing::Wrapped(digits, c.columns, "\n"));
        const Outcome decoded = Veskarin({"decode", "-k", key, "-"}, Given("wrapped.etx", run.out));
        EXPECT_EQ(decoded.out, "Dear Ann,\nsee you at noon.\n");
    }
}

// The encoder works in stretches of the text: the line length runs on across them, the header's
// digits counted, into a file and through pipes.
TEST_F(CliTest, AWrappedCodeRunsOnAcrossTheEncodersStretches) {
    std::string text;
    for (int i = 0; text.size() < 500000; ++i) text += "Line " + std::to_string(i) + ",\r\nand its end.\n";
    const std::string letter = Given("long.txt", text);
    ASSERT_EQ(Veskarin({"encode", "-k", key, "--wrap", "76", "-o", dir.file("long.etx"), letter}).status, 0);
    const Outcome piped = ThroughPipes({"encode", "-k", key, "-w", "76"}, text);
    ASSERT_EQ(piped.status, 0);
    for (const std::string& code : {ReadFile(dir.file("long.etx")), piped.out}) {
        std::string digits = code;
        RemoveWhiteSpace(digits);
        // The first line holds the 4 header digits and 72 more, so 18 characters; later lines hold
        // 19. A count that began anew at a stretch, or left out the header, would break the lines
        // elsewhere.
        EXPECT_TRUE(code == testing::Wrapped(digits, 76, "\n")) << "not wrapped at 76 throughout";
        const Outcome decoded = ThroughPipes({"decode", "-k", key}, code);
        EXPECT_TRUE(decoded.out == WithLineFeeds(text));
    }
}

TEST_F(CliTest, AnEmptyTextEncodesToNothing) {
    // The second text begins with the end mark, so nothing before it is left to encode. Its
    // literal is split because the a of the next word is a hex digit.
    for (const std::string_view text : {"",
                                        "\x1a"
                                        "after the mark"}) {
        const Outcome toStdout = Veskarin({"encode", "-k", key}, Given("in.txt", text));
        EXPECT_EQ(toStdout.status, 0);
        // Not even the header is written for an empty text. Decoding such an empty result is
        // refused as nothing to load, so an empty text does not make the round trip.
        EXPECT_EQ(toStdout.out, "");
        const Outcome wrapped = Veskarin({"encode", "-k", key, "--wrap", "76"}, dir.file("in.txt"));
        EXPECT_EQ(wrapped.status, 0);
        EXPECT_EQ(wrapped.out, "") << "no line of its own";
        // With -o the file is still created, with no bytes in it. Both this run and the wrapped
        // one read the in.txt written above.
        ASSERT_EQ(Veskarin({"encode", "-k", key, "-o", dir.file("out.etx")}, dir.file("in.txt")).status, 0);
        EXPECT_EQ(ReadFile(dir.file("out.etx")), "");
    }
}

// Every failure: its sentence on standard error, status 1, and nothing written anywhere.
TEST_F(CliTest, AFailureWritesNothing) {
    const KeyCodes codes = testing::SequentialCodes();
    KeyCodes repeated = codes;
    // Gives one code to two characters, the tab and A. Such a key can still be loaded for
    // decoding; it fails once a code holds the repeated group.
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
    // The files are written while this table is built, so quoted.etx stands before the first run
    // even for the rows that merely name it. The row with both a quote mark and a missing key
    // shows the order of checks: the code's format is judged before the key file is missed. In the
    // last row, the first 8 digits are the header and one B, and 2155 is then the repeated group.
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
        {"decode, white space alone",
         {"decode", "-k", sequential, Given("blank.etx", " \r\n\t\n")},
         messages::kNothingToLoad},
        {"decode, a quote mark",
         {"decode", "-k", sequential, Given("quoted.etx", "> " + code + "\n")},
         messages::kLoadWrongFormat},
        {"decode, a quote mark before the missing key",
         {"decode", "-k", missing, dir.file("quoted.etx")},
         messages::kLoadWrongFormat},
        {"decode, one digit", {"decode", "-k", sequential, Given("1.etx", "1")}, messages::kLoadWrongFormat},
        {"decode, two digits", {"decode", "-k", sequential, Given("01.etx", "01")}, messages::kLoadWrongFormat},
        {"decode, three digits", {"decode", "-k", sequential, Given("021.etx", "021")}, messages::kLoadWrongVersion},
        {"decode, version 2",
         {"decode", "-k", sequential, Given("v2.etx", "02" + code.substr(2))},
         messages::kLoadWrongVersion},
        {"decode, width 0", {"decode", "-k", sequential, Given("w0.etx", "0110")}, messages::kLoadWrongFormat},
        {"decode, width not dividing",
         {"decode", "-k", sequential, Given("odd.etx", code + "1")},
         messages::kLoadWrongFormat},
        {"decode, bad code from standard input",
         {"decode", "-k", sequential},
         messages::kLoadWrongFormat,
         dir.file("quoted.etx")},
        {"decode, key of another version", {"decode", "-k", otherVersion, good}, messages::kKeyVersionMismatch},
        {"decode, repeated key code met",
         {"decode", "-k", repeatKey, Given("meets.etx", CodeOf("BAB", sequential).substr(0, 8) + "2155")},
         messages::kKeyFileWrong},
    };
    // Ties the literal 2155 to A's first column: counting from 1000 with kColumnCount codes to a
    // row, A's row begins 1155 further on. Should the layout of the cells change, this stops the
    // build, where the case above would otherwise test a different group unnoticed.
    static_assert(1000 + (RowOfByte('A') - 1) * kColumnCount == 2155);

    const std::string out = Given("out.txt", "precious");
    // Taken after the table and out.txt are in place, so a difference later on means that a run
    // left or removed something.
    const auto entries = dir.entries();
    for (const auto& c : cases) {
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (toFile ? ", into a file" : ", to standard output"));
            auto args = c.args;
            // Goes in right after the command word, before the options and the input name.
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
    // The empty text is here because it has no bytes to write: the run must still fail when its
    // output file cannot be created.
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
            // Both outputs are well past 64 KiB, 400004 digits for the encode and 300000
            // characters for the decode, so the failure comes after writing has begun. The inner
            // block keeps the limit to the run itself.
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
    // With four digits a group, 16778216 groups and the header make a code of 67112868 bytes.
    const std::size_t groups = 16 * 1024 * 1024 + 1000;
    std::string code = "0114";
    // The one group more leaves room for the A added at the end, so that the string is not moved
    // and copied then.
    code.reserve(4 + 4 * (groups + 1));
    const std::string b = std::to_string(codes[CellIndex(RowOfByte('B'), 1)]);
    for (std::size_t g = 0; g < groups; ++g) code += b;
    const std::string large = Given("large.etx", code);
    // Looks for a character other than B and compares the length, so a failure does not print 16
    // million characters.
    auto expectAllB = [&](const Outcome& run) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.size(), groups);
        EXPECT_EQ(run.out.find_first_not_of('B'), std::string::npos);
    };

    // The key has a repeated code, yet this decodes: the repetition matters only when the code
    // being read contains it.
    expectAllB(Veskarin({"decode", "-k", repeatKey, large}));
    {
        SCOPED_TRACE("a regular file decoded to a pipe is read twice, never copied");
        // A copy of the code would need about 64 MiB, so a run that made one in a file would fail
        // under this limit of 1 MiB.
        const testing::FileSizeLimit noRoomForACopy(1024 * 1024);
        expectAllB(ThroughPipes({"decode", "-k", repeatKey}, "", {}, large));
    }
    {
        SCOPED_TRACE("a code from a pipe is held back in $TMPDIR");
        expectAllB(ThroughPipes({"decode", "-k", repeatKey}, code, {"TMPDIR=" + captures.path()}));
        // A folder that does not exist must end the run with a sentence. Falling back to another
        // place, or writing unchecked text to the pipe, would fail the checks below.
        const Outcome nowhere = ThroughPipes({"decode", "-k", repeatKey}, code, {"TMPDIR=" + dir.file("missing")});
        EXPECT_EQ(nowhere.status, 1);
        EXPECT_EQ(nowhere.err, Line(messages::kCannotSaveFile));
        EXPECT_TRUE(nowhere.out.empty()) << nowhere.out.size() << " bytes";
    }

    code += std::to_string(codes[CellIndex(RowOfByte('A'), 1)]);  // met only at the very end
    // Writes over the same file, so large now names the code with the bad end.
    Given("large.etx", code);
    const std::string out = Given("out.txt", "precious");
    // The four ways differ in whether the input can be read twice and the output withdrawn. In
    // each, over 16 million good characters come before the bad group, so a program that wrote as
    // it read would show it here. A failure is traced by its position in this list, from 0.
    enum class Way { File, StandardOutput, PipeFromFile, PipeFromPipe };
    for (const Way way : {Way::File, Way::StandardOutput, Way::PipeFromFile, Way::PipeFromPipe}) {
        SCOPED_TRACE(static_cast<int>(way));
        const Outcome run = way == Way::File             ? Veskarin({"decode", "-k", repeatKey, large, "-o", out})
                            : way == Way::StandardOutput ? Veskarin({"decode", "-k", repeatKey, large})
                            : way == Way::PipeFromFile   ? ThroughPipes({"decode", "-k", repeatKey}, "", {}, large)
                                                         : ThroughPipes({"decode", "-k", repeatKey}, code);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, Line(messages::kKeyFileWrong));
        EXPECT_TRUE(run.out.empty()) << run.out.size() << " bytes";
        EXPECT_EQ(ReadFile(out), "precious");
    }
}

// Ctrl-C, a kill or a closed terminal in the middle of a run into a file.
TEST_F(CliTest, AnInterruptedRunLeavesNoTemporaryFile) {
    // The text has 4096 bytes and its code 16388. Both fit into a pipe's default buffer, so
    // feeding the program cannot block even before it reads.
    const std::string text(4096, 'x');
    const std::string code = CodeOf(text, key);
    struct Case {
        const char* command;
        int signalNumber;
        bool ignoredAtStart = false;  // as nohup leaves SIGHUP: the run goes on
    };
    // The ignored case has to stand last: its run succeeds and replaces out.txt, which the other
    // cases expect to hold its old text. It is a decode because its result is compared with the
    // text.
    const Case cases[] = {
        {"encode", SIGINT},  {"encode", SIGTERM}, {"encode", SIGHUP},       {"decode", SIGINT},
        {"decode", SIGTERM}, {"decode", SIGHUP},  {"decode", SIGHUP, true},
    };
    const std::string out = Given("out.txt", "precious");
    const auto entries = dir.entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.command << ", " << strsignal(c.signalNumber)
                                          << (c.ignoredAtStart ? ", ignored at start" : ""));
        const bool encode = std::string_view(c.command) == "encode";
        Pipe in;
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // The child inherits the ignored signal at its start, so the test process ignores it just
        // around the call to Spawn and then takes the default back.
        if (c.ignoredAtStart) std::signal(c.signalNumber, SIG_IGN);
        const pid_t pid = Spawn({c.command, "-k", key, "-o", out}, in.read, devNull, devNull, {}, c.ignoredAtStart);
        if (c.ignoredAtStart) std::signal(c.signalNumber, SIG_DFL);
        ::close(devNull);
        in.closeRead();
        ASSERT_GT(pid, 0);
        // The input stays open, so the run is certainly under way once its temporary file stands.
        ASSERT_TRUE(WriteAllTo(in.write, encode ? text : code));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits for the folder's listing to change, which is the sign that the temporary file
        // exists. Signalling earlier could hit the program before there was anything to clean up,
        // and the test would prove nothing.
        while (dir.entries() == entries && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_NE(dir.entries(), entries) << "the run never began to write";
        ::kill(-pid, c.signalNumber);
        // A run that ignores the signal needs the end of its input to finish. In the other cases
        // the pipe stays open, so the signal is what ends the run and not the end of the text.
        if (c.ignoredAtStart) in.closeWrite();
        const int status = WaitFor(pid);
        if (c.ignoredAtStart) {
            EXPECT_EQ(ExitStatus(status), 0);
            EXPECT_EQ(ReadFile(out), text);
            continue;
        }
        // The program must die by the signal itself, not exit with a code after cleaning up, so
        // that a shell or script which started it can see the interruption.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber) << status;
        EXPECT_EQ(dir.entries(), entries);
        EXPECT_EQ(ReadFile(out), "precious");
    }
}

// Without O_CREAT this fails on a path that does not exist and does not make a regular file there.
// With empty bytes it is merely a test of whether the path can be opened for writing.
bool WriteFileInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    return fd >= 0 && WriteAllTo(fd, bytes) && ::close(fd) == 0;
}

// Starts the program stopped under this process's tracing, runs it to the moment it begins to flush
// a file, sends it `signalNumber` there and lets it go; returns how it ended, or -1 when it could
// not be traced (no ptrace allowed) or never flushed.
int InterruptedAtItsFlush(std::vector<std::string> args, int signalNumber) {
    // The argument list is made before the fork, so that the child has nothing left to do but ask
    // for tracing and call execv.
    std::vector<std::string> words{VESKARIN_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execv(VESKARIN_BINARY, argv.data());  // stops at the start of the program, for the tracer
        ::_exit(127);
    }
    int status = 0;
    // The first stop is the one execv causes in a traced process. If execv fails, the child exits
    // with 127, there is no stop and the result is -1.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    // Each turn lets the program run to the next entry into or return from a system call. New
    // threads are not followed, so a flush counts here only when the program's first thread makes
    // it.
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr) != 0 || ::waitpid(pid, &status, 0) != pid) return -1;
        if (!WIFSTOPPED(status)) return -1;  // ended without a flush
        // The option set above marks stops at system calls with the extra bit 0x80. Other stops
        // are passed over, and the program goes on without being handed the signal that caused
        // them.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
        __ptrace_syscall_info info{};
        ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
        // A system call stops the program twice, and it is the entry that counts: the flush has
        // not run yet, so the program is caught between writing the file and finishing with it.
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && (info.entry.nr == SYS_fsync || info.entry.nr == SYS_fdatasync))
            break;
    }
    ::kill(pid, signalNumber);
    ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    // A signal sent to a stopped process stays pending, so it reaches the program once the detach
    // lets it go on.
    return WaitFor(pid);
}

// newkey interrupted while its key file is being written: no temporary file is ever left.
TEST_F(CliTest, AnInterruptedNewKeyLeavesNoTemporaryFile) {
    const std::string made = dir.file("made.key");
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(::testing::Message() << strsignal(signalNumber) << (force ? ", --force" : ""));
            // The pass without --force needs the name to be free, and the key it leaves is what
            // the next pass, with --force, replaces. The two must run in this order.
            if (!force) std::filesystem::remove(made);
            const auto entries = dir.entries();
            const int status = force ? InterruptedAtItsFlush({"newkey", "--force", made}, signalNumber)
                                     : InterruptedAtItsFlush({"newkey", made}, signalNumber);
            if (status == -1) GTEST_SKIP() << "the program cannot be traced here";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
            // The short write is finished before the signal is taken: a whole key, nothing else.
            auto expected = entries;
            if (!force) expected.push_back("made.key");
            // The name was added at the end, while the folder's listing is compared as a sorted
            // list. With --force the name was in the listing already.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(dir.entries(), expected);
            EXPECT_TRUE(ParseKeyFile(ReadFile(made), KeyUse::Encoding).ok());
        }
    }
}

// Whatever is there to read from a descriptor that does not block.
std::string Drain(int fd) {
    std::string bytes;
    char buffer[65536];
    // An empty non-blocking descriptor gives a read error, which ends the loop just as the end of
    // input does. On a blocking one this would wait until the other side closes.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

// A FIFO, a device, a socket or a descriptor is written where it is and stays what it was; a decode
// writes there only once the whole code has passed.
TEST_F(CliTest, DevicesFifosSocketsAndDescriptorsAreWrittenWhereTheyAre) {
    const std::string text = "Dear Ann,\nthe key is in the box.\n";
    const std::string letter = Given("letter.txt", text);
    const std::string code = Given("letter.etx", CodeOf(text, key));
    KeyCodes codes = testing::SequentialCodes();
    codes[CellIndex(kTabRow, 1)] = codes[CellIndex(RowOfByte('A'), 1)];
    const std::string repeatKey = Given("repeat.key", RenderKeyFile(codes));
    const std::string meetsRepeat = Given("meets.etx", CodeOf("BAB", repeatKey).substr(0, 8) + "2155");

    const std::string fifo = dir.file("fifo"), device = dir.file("null"), socketPath = dir.file("socket");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Since this process also holds the FIFO open for writing, reading it while empty gives an
    // error and not an end of input, and it can be drained again after each run.
    const int fifoReader =
        ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // a reader that never blocks a writer
    // The null device's own numbers, in a node of the test's folder; it cannot be made without root,
    // nor used on a file system mounted without devices.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 && WriteFileInPlace(device, "");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the copy stops one byte short of the array, so the path stays
    // terminated.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // Taken after the special files are made. A device node that could be created but not opened
    // is then part of the listing and does not upset the later comparisons.
    const auto entries = dir.entries();

    struct Target {
        const char* name;
        std::string path;
        mode_t type;  // what the path must still be afterwards
    };
    std::vector<Target> targets = {
        {"a FIFO", fifo, S_IFIFO},
        {"a socket", socketPath, S_IFSOCK},
        {"/dev/stdout", "/dev/stdout", S_IFLNK},
        {"/dev/fd/1", "/dev/fd/1", S_IFLNK},
    };
    if (haveDevice) targets.push_back({"a character device", device, S_IFCHR});
    // What reached the target, and how the run ended.
    auto run = [&](const Target& target, std::vector<std::string> args) {
        args.insert(args.end(), {"-o", target.path});
        Outcome outcome = Veskarin(args);
        // Drained after the program has ended. The longest output here is the code of 4 + 4 * 33 =
        // 136 digits, which the FIFO holds without a reader at work.
        if (target.path == fifo) outcome.out = Drain(fifoReader);
        if (target.path == socketPath) {
            // The listener's queue keeps the connection and its bytes after the program has gone.
            // When a failed decode has not connected, the non-blocking listener returns an error
            // and out is empty. The connection itself blocks, but its other end is closed by now,
            // so Drain comes to an end.
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            outcome.out = connection >= 0 ? Drain(connection) : "";
            if (connection >= 0) ::close(connection);
        }
        struct stat info {};
        // Asks about the path itself and not what it leads to, so a link such as /dev/stdout must
        // still be a link and must not have been replaced by a regular file.
        EXPECT_EQ(::lstat(target.path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, target.type);
        EXPECT_EQ(dir.entries(), entries);
        return outcome;
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.name);
        // The null device swallows what it is given, so for it the status and the unchanged node
        // are what can be checked.
        const bool heard = target.path != device;
        const Outcome encoded = run(target, {"encode", "-k", key, letter});
        EXPECT_EQ(encoded.status, 0) << encoded.err;
        if (heard) {
            EXPECT_EQ(encoded.out.size(), 4 + 4 * text.size());
        }

        const Outcome decoded = run(target, {"decode", "-k", key, code});
        EXPECT_EQ(decoded.status, 0) << decoded.err;
        if (heard) {
            EXPECT_EQ(decoded.out, text);
        }

        // The two inputs fail at different points: the first has a good group before the repeated
        // one, and the dash reads /dev/null, which is empty. Neither may send a byte to the
        // target.
        for (const auto& input : {meetsRepeat, std::string("-")}) {
            const Outcome failed = run(target, {"decode", "-k", repeatKey, input});
            EXPECT_EQ(failed.status, 1);
            EXPECT_EQ(failed.err, Line(input == "-" ? messages::kNothingToLoad : messages::kKeyFileWrong));
            EXPECT_EQ(failed.out, "");
        }
    }
    // Skipping comes at the end, after the other targets have been tested in full.
    if (!haveDevice) GTEST_SKIP() << "no device node can be made here (needs root)";
}

// One slip of the keyboard must not turn the key into a code: the key is the whole secret.
TEST_F(CliTest, TheKeyFileIsNeverTheOutput) {
    const std::string link = dir.file("link.key"), hard = dir.file("hard.key");
    ASSERT_EQ(::symlink(key.c_str(), link.c_str()), 0);
    // A hard link is the same file under a second name with no link to follow, so comparing
    // resolved paths would miss it; the file's identity has to be compared.
    ASSERT_EQ(::link(key.c_str(), hard.c_str()), 0);
    const std::string keyBytes = ReadFile(key);
    const std::string letter = Given("letter.txt", "Hello");
    const std::string code = Given("letter.etx", CodeOf("Hello", key));
    const auto entries = dir.entries();
    struct Case {
        const char* name;
        std::string keyFile;
        std::string output;
    };
    const Case cases[] = {
        {"the same name", key, key},
        {"another path", key, dir.path() + "/./my.key"},
        {"a symbolic link as output", key, link},
        {"a symbolic link as key", link, key},
        {"a hard link", key, hard},
        {"standard output appending to it", key, "-"},
        {"/dev/stdout appending to it", hard, "/dev/stdout"},
    };
    for (const auto& c : cases) {
        for (const bool encode : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (encode ? ", encode" : ", decode"));
            // Standard output is the key file in every case, opened for appending. For the last
            // two cases it is the output under test; for the others it means that even a stray
            // byte printed there would change the key and be noticed below.
            const Outcome run =
                Veskarin({encode ? "encode" : "decode", "-k", c.keyFile, "-o", c.output, encode ? letter : code},
                         "/dev/null", key, O_APPEND);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "The output file is the key file.\n");
            EXPECT_EQ(ReadFile(key), keyBytes);
            EXPECT_EQ(dir.entries(), entries);
        }
    }
}

}  // namespace
}  // namespace veskarin
