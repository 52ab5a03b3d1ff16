/*
 * Holds what a main window does around its actual work: the link row, the start mode, the compact
 * window of a quick run, and closing. createLinkRow has to run before FormCreate, which uses the
 * link label, and setErrorWindow before anything can call ShowError. FormCreate reads the command
 * line into QuickMode, OpenFileMode and CommandFile, and later methods branch on QuickMode.
 * Closing goes through closeEvent, whether the user or CloseMainWindow asks for it, and a quick
 * run ends there by way of saveQuickResult or endWithMessageOrClose.
 */
#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>

#include "command_line.h"
#include "controls.h"
#include "copyright.h"
#include "error.h"
#include "file_dialog.h"
#include "launcher.h"
#include "local_name.h"
#include "logo.h"

namespace veskarin {
namespace {

constexpr int kCompactClientHeight = 97;  // the compact window is 123 pixels high with its frame
constexpr int kCompactLogoLeft = 419;
constexpr int kCompactGap = 6;

}  // namespace

// The error callback only captures this; frmError must be set by the time placement_ calls it.
MainWindow::MainWindow(const Design& design)
    : placement_([this](std::string_view sentence) { ShowError(sentence); }, CloseOnMessageClose), design_(design) {
    setObjectName(QString::fromLatin1(design.objectName));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(VeskarinIcon());
    FixClientSize(*this, design.clientWidth, design.clientHeight);
}

MainWindow::~MainWindow() = default;

// The three buttons stand 24 pixels apart: with top at 100 they lie at 100, 124 and 148, each 17
// high.
void MainWindow::createLinkRow(int top, const char* switchName, const QString& switchCaption,
                               const char* otherProgram) {
    constexpr int kRowStep = 24;
    lblHyperLink = PlaceLabel(this, "lblHyperLink", 8, top, QString());
    hyperLink_ = std::make_unique<HyperLink>(lblHyperLink, this);
    switchButton = PlaceSpeedButton(this, switchName, switchCaption, QRect(352, top, 105, 17));
    spbC = PlaceSpeedButton(this, "spbC", QStringLiteral("Copyrights"), QRect(352, top + kRowStep, 105, 17));
    spbExit = PlaceSpeedButton(this, "spbExit", QStringLiteral("Exit"), QRect(352, top + 2 * kRowStep, 105, 17));

    connect(spbC, &QToolButton::clicked, this, [this] {
        frmC->show();
        frmC->raise();
    });
    connect(spbExit, &QToolButton::clicked, this, &QWidget::close);
    const QString program = QString::fromLatin1(otherProgram);
    connect(switchButton, &QToolButton::clicked, this, [this, program] {
        // The folder is asked for at the click, not when the button is made.
        SwitchToProgram(QString::fromStdString(placement_.InstallDir()), program);
        CloseMainWindow();
    });
}

QLabel* MainWindow::createLogo(const QRect& geometry) {
    auto* logo = Place<QLabel>(this, "imgLogo", geometry);
    logo->setPixmap(VeskarinLogo(geometry.width()));
    logo->hide();
    return logo;
}

void MainWindow::FormCreate(const QStringList& arguments, std::initializer_list<FileDialog*> dialogs,
                            const QString& caption) {
    Cancelled = false;
    // The count starts over here, so a window counted before this call would be lost and
    // FinishStartup would not be reached on the last one.
    FormsCreated = 0;
    CloseOnMessageClose = false;
    OpenFileMode = false;
    QuickMode = false;
    Running = false;
    lblHyperLink->setCursor(Qt::PointingHandCursor);
    const StartMode mode = ExamineCommandLine(arguments, QString::fromLatin1(design_.verb));
    // Set before the compact layout, whose source line is made from this name.
    CommandFile = mode.commandFile;
    if (mode.kind == StartMode::Kind::Quick) {
        QuickMode = true;
        ApplyCompactLayout();
    }
    OpenFileMode = mode.kind == StartMode::Kind::OpenFile;
    StartDir = QDir::currentPath();
    for (FileDialog* dialog : dialogs) dialog->setInitialDir(StartDir);
    // This may already run FinishStartup, so the mode, the start folder and the dialogs have to be
    // ready by now.
    countTowardStartup();
    setWindowTitle(caption);
}

void MainWindow::setErrorWindow(TfrmError* window) {
    frmError = window;
    connect(frmError, &TfrmError::closed, this, [this] {
        if (CloseOnMessageClose) CloseMainWindow();
    });
}

void MainWindow::countTowardStartup() {
    ++FormsCreated;
    // Equality makes this run once: with a windowCount of 3 it is the third call that finishes the
    // startup, and a fourth does nothing more.
    if (FormsCreated == design_.windowCount) FinishStartup();
}

void MainWindow::ShowError(std::string_view sentence) {
    // The length is passed along because a string_view need not end in a null character.
    frmError->showSentence(QString::fromUtf8(sentence.data(), static_cast<qsizetype>(sentence.size())));
}

void MainWindow::CloseMainWindow() {
    // Set before close(), which calls closeEvent before it returns; without it a disabled window
    // would refuse to close for the program too.
    closingByProgram_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A window disabled for want of settings takes no input, its close box included.
    if (!isEnabled() && !closingByProgram_) {
        event->ignore();
        return;
    }
    // A second close event must not run FormClose again.
    if (!ended_) FormClose();
    ended_ = true;
    // Leaving the program stops a run in the window; a quick run goes on to its end.
    if (!QuickMode) Running = false;
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::FormClose() {
    // A quick run leaves the stored position alone, since its window has the compact layout.
    if (!QuickMode) placement_.SavePosition(*this);
}

void MainWindow::applyCompactLayout(const CompactLayout& layout) {
    for (QWidget* control : layout.hidden) control->hide();
    // A long name is shortened in its middle to end before the logo; the whole name is its tip.
    const QString sourceLine = QStringLiteral("Source file: ") + ShownName(NameWithoutFolder(CommandFile));
    // 419 - 6 - 8 = 405: the text starts at 8 and may reach 413, which leaves the gap of 6 before
    // the logo.
    const int sourceWidth = kCompactLogoLeft - kCompactGap - 8;
    layout.sourceLabel->move(8, 8);
    layout.sourceLabel->setText(layout.sourceLabel->fontMetrics().elidedText(sourceLine, Qt::ElideMiddle, sourceWidth));
    layout.sourceLabel->setToolTip(sourceLine);
    layout.sourceLabel->adjustSize();
    // Kept for ChooseKeyFile, which asks its dialog to leave this label uncovered.
    sourceLabel_ = layout.sourceLabel;
    layout.keyLabel->move(8, 24);
    layout.keyLabel->setText(QStringLiteral("Key file: "));
    layout.keyLabel->adjustSize();
    layout.progress->move(8, 50);
    layout.logo->show();
    layout.logo->move(kCompactLogoLeft, 6);
    // Qt hides a visible window when its flags change, so this layout belongs before the window is
    // first shown.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FixClientSize(*this, width(), kCompactClientHeight);  // centred for its own size
    layout.cancel->show();
    layout.cancel->move(381, 65);
}

bool MainWindow::restorePosition() {
    placement_.RestorePosition(*this);
    // False tells the caller that the window is disabled after the restoring and takes no input.
    return isEnabled();
}

bool MainWindow::takeStopRequest() {
    // A repeated request is still taken while runUnderway_ is set, although the first one has
    // already cleared Running.
    if (!Running && !runUnderway_) return false;
    Running = false;
    return true;
}

QString MainWindow::ChooseKeyFile(FileDialog& dialog, const QString& previous) {
    // A quick run asks for the key over its compact window: the name of the file it is about to
    // encode or decode stays in sight.
    if (QuickMode && sourceLabel_ != nullptr) {
        dialog.setKeepInSight(QRect(sourceLabel_->mapToGlobal(QPoint(0, 0)), sourceLabel_->size()));
    }
    const auto chosen = dialog.execute(this);
    // A cancelled dialog or an empty name keeps the previous key file.
    const QString result = chosen && !chosen->isEmpty() ? *chosen : previous;
    // Comes after execute, which on confirmation makes the chosen file's folder current; reset
    // takes that as the initial directory, so the next choice starts there.
    dialog.reset();
    return result;
}

std::optional<Key> MainWindow::loadKeyForRun(const QString& fileName, KeyUse use) {
    return LoadKeyForRun(fileName, QuickMode, use, [this](std::string_view sentence) { ShowError(sentence); });
}

void MainWindow::endWithMessageOrClose() {
    if (frmError->isVisible()) {
        // The window stays until the message is read: the handler connected in setErrorWindow sees
        // this flag when the error window closes, and closes the main window then.
        CloseOnMessageClose = true;
    } else {
        CloseMainWindow();
    }
}

// A target that does not exist yet is written without asking; for an existing one the dialog
// chooses the name. A cancelled dialog counts as not saved and closes the window at once, unless
// an error message is showing, which then has to be closed first.
void MainWindow::saveQuickResult(const QString& target, FileDialog& saveDialog,
                                 const std::function<bool(const QString&)>& save) {
    bool saved = false;
    if (!ExistsLocally(target)) {
        saved = save(target);
    } else if (const auto chosen = saveDialog.execute(this)) {
        saved = save(*chosen);
    }
    if (saved) return CloseMainWindow();
    endWithMessageOrClose();
}

}  // namespace veskarin
