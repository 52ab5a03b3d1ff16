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
#include "hyperlink.h"
#include "placement.h"
#include "run_support.h"

namespace veskarin {

class BatchFailures;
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
    QStringList CommandFiles;  // of a quick run: CommandFile alone, or several files
};

// How a run's body ended.
enum class RunEnd { Finished, Stopped, Failed };

// What the encoder's and the decoder's main windows share: the program-wide values, the counting
// toward start-up, the message window and its closing, the settings and the window position, the
// link row at the bottom, the command line, the compact layout, the run's life and the quick run's
// steps. Each program's window adds its own controls, its designed lists of them and its run's body.
class MainWindow : public QWidget {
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
        // The compact layout of a quick run: the controls it hides, in their order, the labels that
        // name the file and the key, the logo and "Cancel".
        std::vector<QWidget*> hiddenWhenCompact;
        QLabel* sourceLabel;
        QLabel* keyLabel;
        QLabel* logo;
        QPushButton* cancel;
        FileDialog* keyDialog;
        FileDialog* saveDialog;
        // A key file dropped on it puts its name there; a start that is no quick run puts the key
        // file used last there.
        QLineEdit* keyFileEdit;
        KeyUse keyFor;            // a key to encode with must also fit its code width
        QString resultExtension;  // of the file a quick run writes beside its input
        // The program's own steps. Loading and saving show their own failure; `run` hands its body to
        // runInWindow().
        std::function<bool(const QString&)> loadInput;
        std::function<void()> showInput;
        // "Load..." with the file chosen: a file dropped on the window is loaded so.
        std::function<void(const QString&)> loadChosen;
        std::function<void()> run;
        std::function<bool(const QString&)> saveResult;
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
    void saveThroughDialog();
    // Every result the window writes goes through here. It never replaces a key in use: a failure,
    // also that one, shows its sentence.
    bool writeResult(const QString& fileName, std::string_view bytes);

    QLabel* createLogo(const QRect& geometry);
    void closeEvent(QCloseEvent* event) override;

    QLabel* lblHyperLink = nullptr;
    QToolButton* spbC = nullptr;
    QToolButton* spbExit = nullptr;
    QToolButton* switchButton = nullptr;

private:
    void FormClose();
    void FinishStartup();
    void quickRunOn(const QString& file);
    // Several files in one quick run, each in turn under one key; see quick_batch.cpp.
    void quickRunOnEach(const QStringList& files);
    // Single local files dropped on the window load as "Load..." would, and on the key file edit give
    // their name; during a run, in the compact layout or while disabled the window takes no drop.
    void acceptFileDrops();
    // The compact layout's line that names the file, shortened to end before the logo.
    void showSourceLine(const QString& line);
    void cancelQuickRun();
    QString ChooseKeyFile(FileDialog& dialog, const QString& previous);
    // A quick run's key dialog, opened on the key file used last when there is one.
    QString chooseQuickRunKey();
    // Hides the normal layout's controls and shows the file's name, the key's name, the progress
    // and "Cancel" in a small fixed window.
    void ApplyCompactLayout();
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
    // A quick run that cannot go on: it waits beside its message, whose closing ends the program, or
    // ends at once when there is none.
    void endWithMessageOrClose();
    // The end of a quick run: writes the result beside its input, or where the save dialog says when
    // that file exists, then ends the program, or waits beside the message of a failed write.
    void saveQuickResult(const QString& input);
    // Writes the result beside its input, or where the save dialog says when that file exists; false
    // when the write failed (its sentence shown) or the dialog was cancelled.
    bool writeBesideInput(const QString& input);

    const WindowDesign design_;
    RunDesign run_;
    ProgramState state_;
    TfrmError* frmError = nullptr;
    TfrmC* frmC = nullptr;
    WindowPlacement placement_;
    Key key_;
    std::string runKeyFile_;  // the full name the run's key was read from
    RunEnd lastRunEnd_ = RunEnd::Finished;
    bool runUnderway_ = false;  // from a run's first step to its last; see takeStopRequest()
    bool CopyWasEnabled = false;
    bool SaveWasEnabled = false;
    std::unique_ptr<HyperLink> hyperLink_;
    bool ended_ = false;
    BatchFailures* batchFailures_ = nullptr;  // while set, failures are noted there, not shown
    bool closingByProgram_ = false;
};

// What both programs do around their windows: name the application and give it its icon, and run
// the message loop until the main window closes (not merely the last window).
void SetUpApplication(const char* programName);
// Shows the main window and runs the message loop, unless a quick run during start-up has already
// ended the program.
int RunMessageLoop(MainWindow& window);

}  // namespace veskarin
