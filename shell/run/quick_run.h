#pragma once

#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>
#include <vector>

#include "shell/run/run_support.h"

namespace veskarin {

class FileDialog;

// The compact layout of a quick run, as a program designs it: the controls it hides, in their order,
// the labels that name the file and the key, the logo, "Cancel", and the extension of the file it
// writes beside its input.
struct QuickRunDesign {
    std::vector<QWidget*> hiddenWhenCompact;
    QLabel* sourceLabel;
    QLabel* keyLabel;
    QLabel* logo;
    QPushButton* cancel;
    QString resultExtension;
};

// What a quick run asks of the main window it runs in. Each step that fails shows its sentence, or
// hands it to the collector while one is set.
class QuickRunWindow {
public:
    virtual QWidget& compactWindow() = 0;
    // Reads the key for every run; an empty name (a dismissed dialog) fails without a word.
    virtual bool takeKey(const QString& keyFileName) = 0;
    virtual bool loadInput(const QString& file) = 0;
    virtual RunEnd runOnInput() = 0;
    // Writes the result there; never over a key in use. A failure, that one too, shows its sentence.
    virtual bool writeResult(const QString& fileName) = 0;
    // Failures go to `collector` from now on; an empty one shows them in the message window again.
    virtual void collectFailures(std::function<void(std::string_view)> collector) = 0;
    virtual bool messageShown() const = 0;
    // The program ends when the user closes the message window.
    virtual void closeWhenMessageCloses() = 0;
    virtual void closeWindow() = 0;
    virtual void stopRun() = 0;

protected:
    ~QuickRunWindow() = default;
};

// A quick run, started from the command line with the program's verb and one or several files: the
// key asked for once, then each file read, run and written beside itself in turn, in the compact
// window. One file keeps the designed ending: its failure stays in the message window, whose closing
// ends the program. Several files end with an account of every file that was not written, unless all
// were; a file that fails does not stop the next one.
class QuickRun : public QObject {
public:
    QuickRun(QuickRunWindow& window, QuickRunDesign design, QStringList files, FileDialog& keyDialog,
             FileDialog& saveDialog, QProgressBar& progress);

    // Hides the normal layout's controls and shows the file's name, the key's name, the progress and
    // "Cancel" in a small fixed window.
    void applyCompactLayout();
    // The whole run, from the key dialog to the program's end or its last message.
    void start();
    // The close box during the run: the file under way is finished, the others are not started, and
    // the run ends as it would have. False once the run is over: the window then simply closes.
    bool takeCloseRequest();

private:
    // Works on one file; false when the whole run ends with it (Cancel, or a key that cannot be read).
    bool runOn(qsizetype index, const QString& keyFileName);
    void writeBesideInput(qsizetype index);
    // The failures of the steps go into the account, each to the file under way.
    void collectIntoAccount();
    void noteFailure(std::string_view sentence);
    // After the last file or an early end: the account, the message or the end of the program.
    void finish();
    void showFile(qsizetype index);
    // The compact layout's line that names the file, shortened to end before the logo.
    void showSourceLine(const QString& line);
    QString chooseKey();
    void cancel();
    bool several() const { return files_.size() > 1; }

    QuickRunWindow& window_;
    QuickRunDesign design_;
    QStringList files_;
    FileDialog& keyDialog_;
    FileDialog& saveDialog_;
    QProgressBar& progress_;
    // What became of each file: empty once written, else why not, in the words of the account.
    QStringList reasons_;
    qsizetype current_ = 0;  // the file under way
    bool keyTaken_ = false;
    bool keyFailed_ = false;  // or its dialog was dismissed: the run ended before any file ran
    bool underway_ = false;
    bool cancelled_ = false;
    bool closeRequested_ = false;
};

}  // namespace veskarin
