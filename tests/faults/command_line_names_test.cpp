// File names on the command line that are not UTF-8 ("l\xe9tter.etx" from an old disk or archive):
// both programs take the argument's bytes as they are, in either start mode.
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_test.h"
#include "shell/files/command_line.h"
#include "shell/files/file_names.h"

namespace veskarin::testing {
namespace {

// Qt cannot remove what it cannot name: the sandbox goes with its names' bytes.
void RemoveSandbox(const Sandbox& sandbox) { std::filesystem::remove_all(sandbox.nativePath(QString())); }

class CommandLineNames : public EachProgramTest {
protected:
    void TearDown() override { RemoveSandbox(sandbox); }
    // Writes the bytes under a name given in bytes, in the sandbox.
    void writeRaw(const std::string& name, const std::string& bytes) {
        std::ofstream(sandbox.nativePath(QString()) + "/" + name, std::ios::binary) << bytes;
    }
    std::string readRaw(const std::string& name) {
        std::ifstream in(sandbox.nativePath(QString()) + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Starts the program as the system starts it, with these bytes after its name.
    void startWith(std::initializer_list<const char*> arguments) {
        std::vector<const char*> argv{"program"};
        argv.insert(argv.end(), arguments);
        start(ArgumentsAsGiven(static_cast<int>(argv.size()), argv.data()));
    }
};

TEST_P(CommandLineNames, AFileAloneOpensInTheWindow) {
    const std::string name = std::string("l\xe9tter") + design().inputExtension;
    const std::string input = inputFor("DearAnn.");
    writeRaw(name, input);
    startWith({name.c_str()});
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(control<QPlainTextEdit>(design().inputMemo)->toPlainText().toStdString(), input);
}

TEST_P(CommandLineNames, AQuickRunWritesBesideTheFileUnderItsBytes) {
    const std::string name = std::string("l\xe9tter") + design().inputExtension;
    writeRaw(name, inputFor("DearAnn."));
    desktop.answer(design().keyDialog, key);
    startWith({design().verb, name.c_str()});
    EXPECT_EQ(sentence(), "");
    EXPECT_EQ(control<QLabel>("Label1")->text(), QString("Source file: l\\xE9tter") + design().inputExtension)
        << "the byte that is not UTF-8 shown escaped";
    EXPECT_TRUE(window().ended());
    EXPECT_EQ(textOf(readRaw(std::string("l\xe9tter") + design().outputExtension)), "DearAnn.");
}

// The verb alone is the verb, never a file name, even when a file of that name stands in the folder.
TEST_P(CommandLineNames, TheVerbAloneStartsTheNormalWindowBesideAFileOfItsName) {
    sandbox.writeBytes(design().verb, inputFor("DearAnn."));
    startWith({design().verb});
    EXPECT_FALSE(window().state().QuickMode);
    EXPECT_FALSE(window().state().OpenFileMode);
    EXPECT_EQ(control<QPlainTextEdit>(design().inputMemo)->toPlainText(), "");
    EXPECT_EQ(sentence(), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineNames, ::testing::Values(Program::Encoder, Program::Decoder),
                         [](const auto& info) { return ProgramName(info.param); });

TEST(LocalNames, EveryByteSurvivesTheWayThroughAName) {
    for (const std::string& bytes :
         {std::string("plain/name.txt"), std::string("l\xe9tter.etx"), std::string("caf\xc3\xa9 \xf0\x9f\x98\x80\xe9"),
          std::string("\xed\xa0\x80\xc0\xaf\xff"), std::string("\xf0\x9f\x98")}) {
        EXPECT_EQ(LocalPath(NameFromLocal(bytes)), bytes);
    }
    EXPECT_EQ(NameFromLocal("caf\xc3\xa9"), QString::fromUtf8("caf\u00e9"));
}

TEST(CommandLinePatterns, TheFirstNameInOrderThatThePatternMatches) {
    Sandbox sandbox;
    for (const std::string name : {"ab", "abc.txt", "l\xe9tter.txt", ".hidden.txt"}) {
        std::ofstream(sandbox.nativePath(QString()) + "/" + name) << "x";
    }
    const QString folder = sandbox.path(QString());
    for (const auto& [pattern, found] :
         std::initializer_list<std::pair<const char*, const char*>>{{"a*", "ab"},
                                                                    {"a?c*", "abc.txt"},
                                                                    {"*.txt", ".hidden.txt"},
                                                                    {"l?tter.txt", "l\xe9tter.txt"},
                                                                    {"*t*r*", "l\xe9tter.txt"},
                                                                    {"ab?", ""},
                                                                    {"q*", ""}}) {
        const StartMode mode = ExamineCommandLine({"ENCODE", NameFromLocal(pattern)}, "ENCODE");
        EXPECT_EQ(LocalPath(NameWithoutFolder(mode.fileName)), found) << pattern;
        EXPECT_EQ(mode.kind == StartMode::Kind::Quick, *found != 0) << pattern;
    }
    RemoveSandbox(sandbox);
}

// A selection of thousands of names, as a file manager passes it: each name finds what it finds
// alone, a name without wildcards its own entry, a pattern the first entry it matches in its own
// folder; a name that finds no file stays as given, and the order is kept.
TEST(CommandLinePatterns, ALargeSelectionFindsWhatEachNameFindsAlone) {
    Sandbox sandbox;
    const std::string root = sandbox.nativePath(QString());
    std::filesystem::create_directories(root + "/b/sub");
    const auto numbered = [](int i) { return QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0')); };
    for (int i = 0; i < 2000; ++i) std::ofstream(root + "/" + numbered(i).toStdString()) << "x";
    for (const std::string name : {".hidden.txt", "b/.b.txt", "b/c.txt", "b/\xe9.txt"}) {
        std::ofstream(root + "/" + name) << "x";
    }
    const QString here = QDir::currentPath() + "/";
    QStringList names;
    QStringList found;
    for (int i = 0; i < 2000; ++i) {
        names << here + numbered(i);
        found << here + numbered(i);
    }
    for (const auto& [name, file] : std::initializer_list<std::pair<const char*, const char*>>{
             {"f0001.txt", "f0001.txt"},
             {".hidden.txt", ".hidden.txt"},
             {"b/c.txt", "b/c.txt"},
             {"f1*", "f1000.txt"},
             {"*.txt", ".hidden.txt"},
             {"f?99?.txt", "f0990.txt"},
             {"b/*.txt", "b/.b.txt"},
             {"b/?.txt", "b/c.txt"},
             {"b/\xe9*", "b/\xe9.txt"},
             {"gone.txt", "gone.txt"},  // no such file: kept as given
             {"b", "b"},                // a folder
             {"b/s*", "b/s*"},          // matches a folder only
             {"q*", "q*"}}) {
        names << NameFromLocal(name);
        found << here + NameFromLocal(file);
    }
    const StartMode mode = ExamineCommandLine(QStringList{"ENCODE"} + names, "ENCODE");
    EXPECT_EQ(mode.kind, StartMode::Kind::Quick);
    EXPECT_EQ(mode.files, found);
    RemoveSandbox(sandbox);
}

}  // namespace
}  // namespace veskarin::testing
