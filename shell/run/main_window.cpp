/*
 * Carries the shared main window through start-up, runs and closing. FormCreate stores the
 * program's run design, and the last window counted triggers FinishStartup, which restores the
 * position and then starts a quick run or loads the file to open. A click goes from requestRun
 * through takeKeyForRun and the design's run step to runInWindow, whose body calls back through
 * keepResponsive. state_.Running links them: a STOP click or closing the normal window clears it,
 * and the next callback reports that. createLinkRow must come before FormCreate, which uses the
 * link label, and setErrorWindow before a sentence has to be shown.
 */
#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

#include "core/atomic_file.h"
#include "core/messages.h"
#include "core/same_file.h"
#include "core/text_file.h"

#include "shell/files/command_line.h"
#include "shell/text/byte_text.h"
#include "shell/widgets/controls.h"
#include "shell/windows/copyright.h"
#include "shell/desktop/desktop.h"
#include "shell/windows/error.h"
#include "shell/desktop/file_dialog.h"
#include "shell/desktop/file_drop.h"
#include "shell/widgets/keyboard.h"
#include "shell/desktop/launcher.h"
#include "shell/files/file_names.h"
#include "shell/widgets/logo.h"
#include "shell/files/remembered_key.h"
#include "shell/text/window_messages.h"

namespace veskarin {

MainWindow::MainWindow(const WindowDesign& design) : design_(design) {
    setObjectName(QString::fromLatin1(design.objectName));
    // The flags leave out the maximize button, in keeping with the fixed client size set below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(VeskarinIcon());
    FixClientSize(*this, design.clientWidth, design.clientHeight);
}

MainWindow::~MainWindow() = default;

// The link label and the switch button share the row at `top`; the other two buttons follow 24 and
// 48 below it, so a `top` of 300 puts them at 324 and 348.
void MainWindow::createLinkRow(int top, const char* switchName, const QString& switchCaption,
                               const char* otherProgram) {
    constexpr int kRowStep = 24;
    lblHyperLink = PlaceLabel(this, "lblHyperLink", 8, top, QString());
    hyperLink_ = std::make_unique<HyperLink>(lblHyperLink, this);
    switchButton = PlaceSpeedButton(this, switchName, switchCaption, QRect(352, top, 105, 17));
    spbC = PlaceSpeedButton(this, "spbC", QStringLiteral("Copyrights"), QRect(352, top + kRowStep, 105, 17));
    spbExit = PlaceSpeedButton(this, "spbExit", QStringLiteral("Exit"), QRect(352, top + 2 * kRowStep, 105, 17));

    // frmC is read at the click, not here, so setAboutWindow() may come after this call but must
    // come before the first click.
    connect(spbC, &QToolButton::clicked, this, [this] {
        frmC->show();
        frmC->raise();
    });
    connect(spbExit, &QToolButton::clicked, this, &QWidget::close);
    const QString program = QString::fromLatin1(otherProgram);
    // The program name is captured as its own QString, and the installation folder is asked for
    // only at the click, once start-up has read it from the settings.
    connect(switchButton, &QToolButton::clicked, this, [this, program] {
        SwitchToProgram(QString::fromStdString(placement_.InstallDir()), program);
        CloseMainWindow();
    });
}

QLabel* MainWindow::createLogo(const QRect& geometry) {
    auto* logo = Place<QLabel>(this, "imgLogo", geometry);
    ShowLogo(*logo, geometry.width());
    logo->hide();
    return logo;
}

void MainWindow::FormCreate(const QStringList& arguments, RunDesign designedRun,
                            std::initializer_list<FileDialog*> dialogs, const QString& caption) {
    // Comes first because the quick run, the drop handling and the key file edit below all read
    // run_, and so does FinishStartup.
    run_ = std::move(designedRun);
    LetReturnPressButtons(*this);
    state_.Cancelled = false;
    // Counting starts here, so the other windows must be counted after this call; earlier counts
    // would be lost. With a windowCount of 4, this window makes 1 and three later calls complete
    // start-up.
    state_.FormsCreated = 0;
    state_.CloseOnMessageClose = false;
    state_.OpenFileMode = false;
    state_.QuickMode = false;
    state_.Running = false;
    lblHyperLink->setCursor(Qt::PointingHandCursor);
    const StartMode mode = ExamineCommandLine(arguments, QString::fromLatin1(design_.verb));
    state_.CommandFile = mode.fileName;
    if (mode.kind == StartMode::Kind::Quick) {
        state_.QuickMode = true;
        quickRun_ = std::make_unique<QuickRun>(static_cast<QuickRunWindow&>(*this), run_.quickRun, mode.files,
                                               *run_.keyDialog, *run_.saveDialog, *run_.progress);
        quickRun_->applyCompactLayout();
    }
    state_.OpenFileMode = mode.kind == StartMode::Kind::OpenFile;
    acceptFileDrops();
    state_.StartDir = QDir::currentPath();
    for (FileDialog* dialog : dialogs) dialog->setInitialDir(state_.StartDir);
    // The edit's change handler enables the run, as for a name typed or browsed.
    if (!state_.QuickMode) run_.keyFileEdit->setText(RememberedKeyFile());
    // With a windowCount of 1, FinishStartup runs inside this call, so the mode, the command file
    // and the dialogs' folder have to be set by now.
    countTowardStartup();
    setWindowTitle(caption);
}

void MainWindow::FinishStartup() {
    // The settings come before either mode's work, since their outcome decides whether a quick run
    // may start.
    const bool settingsRead = placeFromSettings();
    if (state_.QuickMode) {
        // Without settings the message stays up and closing it ends the program; nothing is run.
        if (settingsRead) {
            quickRun_->start();
        } else {
            show();
        }
    }
    if (state_.OpenFileMode && run_.loadInput(state_.CommandFile)) run_.showInput();
}

void MainWindow::setErrorWindow(TfrmError* window) {
    frmError = window;
    // The flag is read when the message closes. Ordinary failures leave it false and the program
    // goes on; a settings failure sets it, and the same closing then ends the program.
    connect(frmError, &TfrmError::closed, this, [this] {
        if (state_.CloseOnMessageClose) CloseMainWindow();
    });
}

void MainWindow::countTowardStartup() {
    ++state_.FormsCreated;
    // Tests for equality, so start-up is finished once and a window counted later does not repeat
    // it.
    if (state_.FormsCreated == design_.windowCount) FinishStartup();
}

void MainWindow::ShowError(std::string_view sentence) {
    // While a collector is set it gets the sentence instead of frmError, so a quick run can gather
    // failures without a message for each.
    if (failureCollector_) return failureCollector_(sentence);
    frmError->showSentence(QString::fromUtf8(sentence.data(), static_cast<qsizetype>(sentence.size())));
}

void MainWindow::CloseMainWindow() {
    // Must be set before close(), which calls closeEvent() at once: the flag takes the close past
    // the disabled window's refusal and the quick run's close request.
    closingByProgram_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A window disabled for want of settings takes no input, its close box included.
    if (!isEnabled() && !closingByProgram_) {
        event->ignore();
        return;
    }
    // During a quick run the close box ends the run after the file under way.
    if (quickRun_ && !closingByProgram_ && quickRun_->takeCloseRequest()) {
        event->ignore();
        return;
    }
    // A second close event finds ended_ set and does not save the position again.
    if (!ended_) FormClose();
    ended_ = true;
    // Leaving the program stops a run in the window; a quick run goes on to its end.
    if (!state_.QuickMode) state_.Running = false;
    event->accept();
    // SetUpApplication() turns off quitting with the last window, so this call is what ends the
    // message loop.
    QCoreApplication::quit();
}

void MainWindow::FormClose() {
    // A quick run writes no position, so the one saved from the normal layout stays.
    if (!state_.QuickMode) showSettingsFailure(placement_.SavePosition(*this));
}

void MainWindow::acceptFileDrops() {
    // Reads the state afresh at each call, so one condition serves the window's whole life.
    // runUnderway_ is tested as well because a STOP click clears Running while the body is still
    // coming to its end.
    const auto open = [this] { return isEnabled() && !state_.QuickMode && !state_.Running && !runUnderway_; };
    new FileDrop(*this, FileDrop::OtherDrags::Refused, open, run_.loadChosen);
    // A memo that takes text dragged into it keeps doing so; a file dropped on it loads.
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) {
        // QPlainTextEdit gets its drag events on the viewport, not on itself. findChildren() sees
        // only memos that exist by now, so the program must create its own before FormCreate.
        new FileDrop(*memo->viewport(), FileDrop::OtherDrags::PassedOn, open, run_.loadChosen);
    }
    QLineEdit* keyFileEdit = run_.keyFileEdit;
    new FileDrop(
        *keyFileEdit, FileDrop::OtherDrags::Refused, [open, keyFileEdit] { return open() && keyFileEdit->isEnabled(); },
        [keyFileEdit](const QString& file) { keyFileEdit->setText(file); });
}

bool MainWindow::placeFromSettings() {
    const Failure failure = placement_.RestorePosition(*this);
    showSettingsFailure(failure);
    return !failure;
}

void MainWindow::showSettingsFailure(const Failure& failure) {
    if (!failure) return;
    ShowError(*failure);
    state_.CloseOnMessageClose = true;
}

QString MainWindow::ChooseKeyFile(FileDialog& dialog, const QString& previous) {
    const auto chosen = dialog.execute(this);
    // A cancelled dialog and an empty choice both keep the previous name. The choice is copied out
    // before the dialog is reset.
    const QString keyFileName = chosen && !chosen->isEmpty() ? *chosen : previous;
    dialog.reset();
    return keyFileName;
}

void MainWindow::browseKeyFile(QLineEdit& keyFileEdit) {
    keyFileEdit.setText(ChooseKeyFile(*run_.keyDialog, keyFileEdit.text()));
}

bool MainWindow::takeKeyForRun(const QString& fileName) {
    auto loaded = LoadKeyForRun(fileName, state_.QuickMode, run_.keyFor,
                                [this](std::string_view sentence) { ShowError(sentence); });
    // A failed load leaves key_ and runKeyFile_ as they were, a matching pair from the last good
    // load, and the name is not remembered. writeResult() relies on runKeyFile_ to protect that
    // key.
    if (!loaded) return false;
    key_ = std::move(loaded->key);
    runKeyFile_ = loaded->file;
    RememberKeyFile(fileName);
    return true;
}

// --- The run ---

bool MainWindow::takeStopRequest() {
    if (!state_.Running && !runUnderway_) return false;
    state_.Running = false;
    return true;
}

void MainWindow::requestRun(const QString& keyFileName) {
    if (takeStopRequest()) return;
    if (keyFileName.isEmpty()) {
        ShowError(messages::kKeyFileNotFound);
        return enableCopyAndSaveByResult();
    }
    if (!takeKeyForRun(keyFileName)) return enableCopyAndSaveByResult();
    // runInWindow() puts the normal caption back, so the design's run step has to reach it on
    // every path; otherwise the button would keep reading STOP.
    run_.runButton->setText(QStringLiteral("STOP"));
    run_.run();
}

void MainWindow::enableCopyAndSaveByResult() {
    const bool hasResult = run_.hasResult();
    run_.copy->setEnabled(hasResult);
    run_.save->setEnabled(hasResult);
}

void MainWindow::runInWindow(const std::function<RunEnd()>& body) {
    // Stays true until this method returns, also while the controls are being restored, and is
    // reset even if the body throws.
    const QScopedValueRollback<bool> underway(runUnderway_, true);
    state_.Running = true;
    // DisableForRun() only ever sets these two to true, so a value left from the previous run has
    // to be cleared here.
    CopyWasEnabled = false;
    SaveWasEnabled = false;
    if (!state_.QuickMode) DisableForRun();
    lastRunEnd_ = body();
    if (lastRunEnd_ == RunEnd::Stopped) state_.Cancelled = true;
    if (!state_.QuickMode) RestoreAfterRun();
    run_.runButton->setText(run_.runCaption);
    run_.progress->setValue(0);
    state_.Running = false;
}

// The returned function holds `progress` by reference, so the caller must keep it alive until the
// run is over. Messages are handled before Running is read, so a STOP click waiting in the queue
// takes effect at this same point, not one later.
KeepGoing MainWindow::keepResponsive(RunProgress& progress) {
    return [this, &progress](std::uint64_t stepsDone) {
        progress.show(stepsDone);
        QCoreApplication::processEvents();
        return state_.Running;
    };
}

void MainWindow::DisableForRun() {
    // Copy and Save can be in the list disabled below, so their state has to be noted before the
    // loop.
    if (run_.copy->isEnabled()) CopyWasEnabled = true;
    if (run_.save->isEnabled()) SaveWasEnabled = true;
    for (QWidget* control : run_.disabledDuringRun) control->setEnabled(false);
}

void MainWindow::RestoreAfterRun() {
    // A stopped or failed run leaves the final output empty while its memo still shows the last one.
    const bool hasResult = run_.hasResult();
    // Nothing is disabled here, so a Copy or Save that the body enabled itself stays enabled. If
    // Copy was enabled before and Save was not, a run that leaves output brings back Copy alone.
    for (QWidget* control : run_.disabledDuringRun) {
        if (control == run_.copy) {
            if (CopyWasEnabled && hasResult) control->setEnabled(true);
        } else if (control == run_.save) {
            if (SaveWasEnabled && hasResult) control->setEnabled(true);
        } else {
            control->setEnabled(true);
        }
    }
}

// --- What a quick run asks of its window ---

RunEnd MainWindow::runOnInput() {
    // The design's run step must go through runInWindow() before it returns; otherwise lastRunEnd_
    // would still tell how the run before it ended.
    run_.run();
    return lastRunEnd_;
}

// An empty function sends the sentences back to the message window.
void MainWindow::collectFailures(std::function<void(std::string_view)> collector) {
    failureCollector_ = std::move(collector);
}

bool MainWindow::messageShown() const { return frmError->isVisible(); }

// --- Files and the clipboard ---

bool MainWindow::readInputFile(const QString& fileName, std::string& bytes) {
    // After a failure the caller holds an empty string, not the input read before.
    bytes.clear();
    Result<std::string> read = ReadUpToEndMark(LocalPath(fileName));
    if (!read) {
        ShowError(read.failure());
        return false;
    }
    bytes = std::move(read.value());
    return true;
}

std::optional<std::string> MainWindow::pastedBytes() {
    const auto text = TheDesktop().clipboardText();
    if (!text) {
        ShowError(messages::kCannotPasteText);
        return std::nullopt;
    }
    // Pasted text becomes UTF-8.
    return FromDisplay(*text, TextEncoding::Utf8);
}

void MainWindow::saveThroughDialog() {
    // The outcome of the write is not needed here, as writeResult() shows its own sentence; the
    // dialog is reset whether a file was chosen or not.
    if (const auto chosen = run_.saveDialog->execute(this)) writeResult(*chosen);
    run_.saveDialog->reset();
}

bool MainWindow::writeResult(const QString& fileName) {
    // The keys in use are never replaced by a result, under any name: the key the result was made
    // with, known by its identity however it was renamed since, and the key the next run would read.
    // Either would be lost, and every code made with it.
    const std::string target = LocalPath(fileName);
    const QString namedKey = run_.keyFileEdit->text();
    // Both names count: after a run with a.key and a change of the edit to b.key, neither file can
    // be the target. Before the first key is loaded runKeyFile_ is empty, and an empty edit names
    // no file to compare.
    const bool runKey = runKeyFile_ && IsSameFile(*runKeyFile_, target);
    if (runKey || (!namedKey.isEmpty() && IsSameFile(target, LocalPath(namedKey)))) {
        ShowError(messages::kOutputIsKeyFile);
        return false;
    }
    std::string scratch;
    if (WriteFileAtomically(target, run_.resultBytes(scratch))) return true;
    ShowError(messages::kCannotSaveFile);
    return false;
}

// --- The program around its windows ---

void SetUpApplication(const char* programName) {
    QApplication::setApplicationName(QString::fromLatin1(programName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(programName));
    QApplication::setWindowIcon(VeskarinIcon());
    QApplication::setQuitOnLastWindowClosed(false);
}

int RunMessageLoop(MainWindow& window) {
    // The quit() in closeEvent() does nothing before exec() has started, so a program that ended
    // during start-up has to return here or it would wait in the loop with its window closed.
    if (window.ended()) return 0;
    if (!window.isVisible()) window.show();
    return QApplication::exec();
}

}  // namespace veskarin
