#pragma once

#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

#include "decoder/ndecoder.h"
#include "encoder/ncoder.h"
#include "shell/run/main_window.h"
#include "support/window_test.h"

namespace veskarin::testing {

// Texts several tests encode: a word with no space, and a line with the spaces of a sentence.
inline constexpr char kShortText[] = "DearAnn.";
inline constexpr char kNoonText[] = "Dear Ann, see you at noon.";

enum class Program { Encoder, Decoder };

// The designed names of what the tests use in either program's main window.
struct ProgramDesign {
    const char* name;
    const char* verb;  // of its quick run
    const char* keyDialog;
    const char* browseKey;
    const char* load;  // the button that loads its input, and the memo that shows it
    const char* inputMemo;
    const char* run;  // the button of the run, and its caption when no run goes on
    const char* runCaption;
    const char* saveDialog;
    const char* save;
    const char* inputExtension;   // of the file its quick run reads
    const char* outputExtension;  // of the file its quick run writes beside it
    const char* resultMemo;
    const char* progress;
    const char* cancel;  // of the quick run
    const char* saveDialogTitle;
    std::vector<const char*> disabledDuringRun;
    std::vector<const char*> hiddenWhenCompact;
};
const ProgramDesign& DesignOf(Program program);
inline std::string ProgramName(Program program) { return DesignOf(program).name; }
void PrintTo(Program program, std::ostream* out);

// Either program's real windows in a sandbox that holds a key, the desktop answered by the test. The
// encoder turns a text into a code and the decoder the code back into the text; the tests speak of
// the text and leave the rest to these helpers.
class ProgramTest : public WindowTest {
protected:
    QString key;
    void SetUp() override { key = sandbox.makeKey(); }

    // The program that the next start starts; the encoder unless a test says otherwise.
    void setProgram(Program program) { program_ = program; }
    void start(const QStringList& arguments = {});
    const ProgramDesign& design() const { return DesignOf(program_); }
    MainWindow& window();
    QWidget& topWindow() override { return window(); }
    TfrmError& messageWindow() override;
    std::string sentence() { return sentenceShown().toStdString(); }

    // The account at the end of a quick run over several files, while it is shown, or nullptr.
    static QWidget* accountWindow();
    // The account's lines as a screen reader reads them: the children of a list.
    static QStringList accountRead();
    // Closing the account ends the program.
    void closeAccountAndExpectTheEnd();

    // What the program takes to give `text`: the text itself, or its code under the key.
    std::string inputFor(const std::string& text);
    // Pastes the input for `text` and chooses the key through Browse.
    void prepareRun(const std::string& text);
    // Prepares the run on `text` and runs.
    void runOn(const std::string& text);
    // The initial text or the initial code, as the program holds it.
    std::string input();
    // The final code or the final text of the last run, as a save writes it.
    std::string result();
    // The text that saved bytes stand for, read with the key.
    std::string textOf(const std::string& saved);

    std::string settingsBytes() const;

    // The run is over and the controls that a save or a run leaves behind can be used.
    void expectUsable();

    // Starts a quick run on the file of that name, the key dialog answered with the key.
    void runQuickly(const QString& name, const QString& verb);
    void runQuickly(const QString& name) { runQuickly(name, design().verb); }
    // The quick run's file for `text`, named `name` plus the program's input extension.
    QString writeInputFile(const QString& name, const std::string& text);

private:
    Program program_ = Program::Encoder;
    EncoderWindows encoder_;
    DecoderWindows decoder_;
};

// A test run once for each program, the parameter choosing it.
class EachProgramTest : public ProgramTest, public ::testing::WithParamInterface<Program> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setProgram(GetParam());
    }
    // Starts the program on no file, its main window shown.
    void startShown() {
        start();
        window().show();
    }
};

}  // namespace veskarin::testing
