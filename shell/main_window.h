#pragma once

#include <QLabel>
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
#include <string_view>

#include "core/key_table.h"
#include "hyperlink.h"
#include "placement.h"
#include "run_support.h"

namespace veskarin {

class FileDialog;
class TfrmError;
class TfrmC;

// What the encoder's and the decoder's main windows share: the program-wide values both keep, the
// counting toward start-up, the message window and its closing, the settings and the window
// position, the link row at the bottom, the command line, the compact layout and the end of a quick
// run. Each program's window adds its own controls, run and quick run.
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

    // Program-wide values.
    bool Running = false;
    bool Cancelled = false;
    bool QuickMode = false;
    bool OpenFileMode = false;
    bool CloseOnMessageClose = false;
    std::uint8_t FormsCreated = 0;
    QString StartDir;
    QString CommandFile;

protected:
    struct Design {
        const char* objectName;
        int clientWidth;
        int clientHeight;
        int windowCount;  // windows created at start-up, this one included
        const char* verb;  // of the quick mode on the command line
    };
    explicit MainWindow(const Design& design);

    // The link label, the switch to the other program, "Copyrights" and "Exit", one under another
    // from `top` down.
    void createLinkRow(int top, const char* switchName, const QString& switchCaption, const char* otherProgram);

    // The creation handler's shared steps, in their designed order: clears the flags, sets the link's
    // hand cursor, examines the command line (quick mode switches to the compact layout), takes the
    // start directory for the dialogs, counts the window and sets its caption.
    void FormCreate(const QStringList& arguments, std::initializer_list<FileDialog*> dialogs,
                    const QString& caption);
    virtual void ApplyCompactLayout() = 0;
    virtual void FinishStartup() = 0;

    struct CompactLayout {
        std::initializer_list<QWidget*> hidden;  // in the order they are hidden
        QLabel* sourceLabel;
        QLabel* keyLabel;
        QProgressBar* progress;
        QLabel* logo;
        QPushButton* cancel;
    };
    // Hides the normal layout's controls and shows the file's name, the key's name, the progress
    // and "Cancel" in a small fixed window.
    void applyCompactLayout(const CompactLayout& layout);

    // Restores the saved position; false when the settings are missing or damaged (the window is
    // disabled then, and closing the message ends the program).
    bool restorePosition();

    QString ChooseKeyFile(FileDialog& dialog, const QString& previous);
    std::optional<Key> loadKeyForRun(const QString& fileName, KeyUse use);

    // A quick run that cannot go on: it waits beside its message, whose closing ends the program, or
    // ends at once when there is none.
    void endWithMessageOrClose();
    // The end of a quick run: writes the result to `target`, or where the save dialog says when the
    // target exists, then ends the program, or waits beside the message of a failed write.
    void saveQuickResult(const QString& target, FileDialog& saveDialog,
                         const std::function<bool(const QString&)>& save);

    // A click on the run's button while a run is under way, also one whose stop was asked for and that
    // has not come to its end yet (a second click handled in the same pass of messages), is a stop
    // request: it clears Running and gives true, and the click starts nothing. A run started there
    // would run inside the other one and leave its result to be undone when the outer one ends.
    bool takeStopRequest();
    // Marks a run from its first step to its last; see takeStopRequest().
    bool runUnderway_ = false;

    QLabel* createLogo(const QRect& geometry);
    void closeEvent(QCloseEvent* event) override;

    TfrmError* frmError = nullptr;
    TfrmC* frmC = nullptr;
    WindowPlacement placement_;
    QLabel* lblHyperLink = nullptr;
    QToolButton* spbC = nullptr;
    QToolButton* spbExit = nullptr;
    QToolButton* switchButton = nullptr;

private:
    void FormClose();

    const Design design_;
    QLabel* sourceLabel_ = nullptr;  // "Source file: ..." of the compact layout
    std::unique_ptr<HyperLink> hyperLink_;
    bool ended_ = false;
    bool closingByProgram_ = false;
};

}  // namespace veskarin
