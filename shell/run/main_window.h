#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_table.h"
#include "core/pacing.h"
#include "core/same_file.h"
#include "shell/run/quick_run.h"
#include "shell/run/run_support.h"
#include "shell/widgets/hyperlink.h"
#include "shell/widgets/placement.h"

namespace veskarin {

class FileDialog;
class TfrmError;
class TfrmC;

// The values both programs keep program-wide, from start-up to the end.
struct ProgramState {
    bool Running = false;
    bool Cancelled = false;
    bool QuickMode = false;
    bool OpenFileMode = false;
    bool CloseOnMessageClose = false;
    std::uint8_t FormsCreated = 0;
    QString StartDir;
    QString CommandFile;
};

// What the encoder's and the decoder's main windows share: the program-wide values, the counting
// toward start-up, the message window and its closing, the settings and the window position, the
// link row at the bottom, the command line and the run's life; a quick run started from the command
// line goes through its own unit. Each program's window adds its own controls, its designed lists of
// them and its run's body.
class MainWindow : public QWidget, private QuickRunWindow {
    Q_OBJECT

public:
    ~MainWindow() override;

    void setErrorWindow(TfrmError* window);
    void setAboutWindow(TfrmC* window) { frmC = window; }
    // Every window's creation counts itself; the last one's completes start-up.
    void countTowardStartup();

    void ShowError(std::string_view sentence);
    // Closes the main window on the program's behalf, which ends the program.
    void CloseMainWindow();
    bool ended() const { return ended_; }

    const ProgramState& state() const { return state_; }

protected:
    struct WindowDesign {
        const char* objectName;
        int clientWidth;
        int clientHeight;
        int windowCount;   // windows created at start-up, this one included
        const char* verb;  // of the quick mode on the command line
    };
    explicit MainWindow(const WindowDesign& design);

    // A program's run and quick run, in its own controls and steps.
    struct RunDesign {
        QPushButton* runButton;  // reads STOP during a run
        QString runCaption;
        QProgressBar* progress;
        // Disabled during a run in this order and enabled again after it; Copy and Save only when
        // they were enabled before and the final output holds something.
        std::vector<QWidget*> disabledDuringRun;
        QPushButton* copy;
        QPushButton* save;
        // Whether the final output holds anything: Copy and Save never give an empty one in the window.
        std::function<bool()> hasResult;
        QuickRunDesign quickRun;
        FileDialog* keyDialog;
        FileDialog* saveDialog;
        // A key file dropped on it puts its name there; a start that is no quick run puts the key
        // file used last there.
        QLineEdit* keyFileEdit;
        KeyUse keyFor;  // a key to encode with must also fit its code width
        // The program's own steps. Loading shows its own failure; `run` hands its body to
        // runInWindow().
        std::function<bool(const QString&)> loadInput;
        std::function<void()> showInput;
        // "Load..." with the file chosen: a file dropped on the window is loaded so.
        std::function<void(const QString&)> loadChosen;
        std::function<void()> run;
        // The bytes that saving the final output writes: a view of the program's own value, or of
        // `scratch` once filled with them.
        std::function<std::string_view(std::string& scratch)> resultBytes;
    };

    // The link label, the switch to the other program, "Copyrights" and "Exit", one under another
    // from `top` down.
    void createLinkRow(int top, const char* switchName, const QString& switchCaption, const char* otherProgram);

    // The creation handler's shared steps, in their designed order, once the program's controls stand:
    // takes the program's run, clears the flags, sets the link's hand cursor, examines the command line
    // (quick mode switches to the compact layout), takes the start directory for the dialogs, counts
    // the window and sets its caption.
    void FormCreate(const QStringList& arguments, RunDesign designedRun, std::initializer_list<FileDialog*> dialogs,
                    const QString& caption);

    // The Browse handler: the key dialog's choice, or the name as it stood, into the key file edit.
    void browseKeyFile(QLineEdit& keyFileEdit);
    // The run button's click: a stop request during a run; otherwise reads the key named in the edit
    // and runs, the button reading STOP. No name at all is a key file not found. A request that ends
    // before its run leaves the final output empty, so Copy and Save are disabled then.
    void requestRun(const QString& keyFileName);
    // Copy and Save enabled while the final output holds something, disabled otherwise.
    void enableCopyAndSaveByResult();
    // A run, from its first step to its last: disables the designed controls, runs the body, restores
    // them, the button's caption and the bar.
    void runInWindow(const std::function<RunEnd()>& body);
    // What the body's engine calls at each of its pacing points: shows the progress, lets pending
    // window messages run (a STOP click among them), and goes on while the run is not stopped.
    KeepGoing keepResponsive(RunProgress& progress);
    const Key& runKey() const { return key_; }

    // Reads a file up to its end mark into `bytes`, emptied first; a failure shows its sentence.
    bool readInputFile(const QString& fileName, std::string& bytes);
    // The clipboard's text as bytes (UTF-8); a failure shows its sentence.
    std::optional<std::string> pastedBytes();
    // "Save...": the final output written where the save dialog says.
    void saveThroughDialog();

    QLabel* createLogo(const QRect& geometry);
    void closeEvent(QCloseEvent* event) override;

    QLabel* lblHyperLink = nullptr;
    QToolButton* spbC = nullptr;
    QToolButton* spbExit = nullptr;
    QToolButton* switchButton = nullptr;

private:
    void FormClose();
    void FinishStartup();
    // Single local files dropped on the window load as "Load..." would, and on the key file edit give
    // their name; during a run, in the compact layout or while disabled the window takes no drop.
    void acceptFileDrops();
    QString ChooseKeyFile(FileDialog& dialog, const QString& previous);
    // Restores the saved position; false when the settings are missing or damaged (the window is
    // disabled then, and closing the message ends the program).
    bool placeFromSettings();
    // Settings that fail show their sentence, and closing the message then ends the program.
    void showSettingsFailure(const Failure& failure);
    bool takeKeyForRun(const QString& fileName);
    // A click on the run's button while a run is under way, also one whose stop was asked for and that
    // has not come to its end yet (a second click handled in the same pass of messages), is a stop
    // request: it clears Running and gives true, and the click starts nothing. A run started there
    // would run inside the other one and leave its result to be undone when the outer one ends.
    bool takeStopRequest();
    void DisableForRun();
    void RestoreAfterRun();

    // What a quick run asks of its window.
    QWidget& compactWindow() override { return *this; }
    bool takeKey(const QString& keyFileName) override { return takeKeyForRun(keyFileName); }
    bool loadInput(const QString& file) override { return run_.loadInput(file); }
    RunEnd runOnInput() override;
    bool writeResult(const QString& fileName) override;
    void collectFailures(std::function<void(std::string_view)> collector) override;
    bool messageShown() const override;
    void closeWhenMessageCloses() override { state_.CloseOnMessageClose = true; }
    void closeWindow() override { CloseMainWindow(); }
    void stopRun() override { state_.Running = false; }

    const WindowDesign design_;
    RunDesign run_;
    ProgramState state_;
    TfrmError* frmError = nullptr;
    TfrmC* frmC = nullptr;
    WindowPlacement placement_;
    Key key_;
    std::optional<FileIdentity> runKeyFile_;  // the file the run's key was read from
    RunEnd lastRunEnd_ = RunEnd::Finished;
    bool runUnderway_ = false;  // from a run's first step to its last; see takeStopRequest()
    bool CopyWasEnabled = false;
    bool SaveWasEnabled = false;
    std::unique_ptr<HyperLink> hyperLink_;
    std::unique_ptr<QuickRun> quickRun_;  // of a start in quick mode
    bool ended_ = false;
    std::function<void(std::string_view)> failureCollector_;  // while set, failures go there, not shown
    bool closingByProgram_ = false;
};

// What both programs do around their windows: name the application and give it its icon, and run
// the message loop until the main window closes (not merely the last window).
void SetUpApplication(const char* programName);
// Shows the main window and runs the message loop, unless a quick run during start-up has already
// ended the program.
int RunMessageLoop(MainWindow& window);

}  // namespace veskarin
