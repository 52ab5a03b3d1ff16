#include "quick_run.h"

#include <QCoreApplication>

#include "shell/desktop/file_dialog.h"
#include "shell/files/file_names.h"
#include "shell/files/remembered_key.h"
#include "shell/widgets/controls.h"
#include "shell/windows/run_account.h"

namespace veskarin {
namespace {

constexpr int kCompactClientHeight = 97;  // the compact window is 123 pixels high with its frame
constexpr int kCompactLogoLeft = 419;
constexpr int kCompactGap = 6;

// The reasons of the account besides a step's own failure sentence.
const QString kNotStarted = QStringLiteral("not started");
const QString kNotSaved = QStringLiteral("skipped: not saved");
const QString kCancelled = QStringLiteral("cancelled: not saved");

}  // namespace

QuickRun::QuickRun(QuickRunWindow& window, QuickRunDesign design, QStringList files, FileDialog& keyDialog,
                   FileDialog& saveDialog, QProgressBar& progress)
    : window_(window),
      design_(std::move(design)),
      files_(std::move(files)),
      keyDialog_(keyDialog),
      saveDialog_(saveDialog),
      progress_(progress) {
    for (qsizetype i = 0; i < files_.size(); ++i) reasons_ << kNotStarted;
    connect(design_.cancel, &QPushButton::clicked, this, &QuickRun::cancel);
}

void QuickRun::applyCompactLayout() {
    QWidget& compact = window_.compactWindow();
    for (QWidget* control : design_.hiddenWhenCompact) control->hide();
    // A name is shown as it is, never read as rich text ("<b>.txt").
    design_.sourceLabel->setTextFormat(Qt::PlainText);
    design_.keyLabel->setTextFormat(Qt::PlainText);
    design_.sourceLabel->move(8, 8);
    showSourceLine(QStringLiteral("Source file: ") + ShownName(NameWithoutFolder(files_.first())));
    design_.keyLabel->move(8, 24);
    design_.keyLabel->setText(QStringLiteral("Key file: "));
    design_.keyLabel->adjustSize();
    progress_.move(8, 50);
    design_.logo->show();
    design_.logo->move(kCompactLogoLeft, 6);
    compact.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FixClientSize(compact, compact.width(), kCompactClientHeight);  // centred for its own size
    design_.cancel->show();
    design_.cancel->move(381, 65);
}

void QuickRun::start() {
    underway_ = true;
    if (several()) showFile(0);
    window_.compactWindow().show();
    const QString keyFileName = chooseKey();
    // Several files are accounted for at the end; one file shows its failure as it comes.
    if (several()) collectIntoAccount();
    for (qsizetype i = 0; i < files_.size(); ++i) {
        if (i > 0) {
            showFile(i);
            // Lets the line repaint, and "Cancel" or the close box act before the next file starts.
            QCoreApplication::processEvents();
        }
        if (cancelled_ || closeRequested_ || !runOn(i, keyFileName)) break;
    }
    window_.collectFailures({});
    underway_ = false;
    finish();
}

bool QuickRun::runOn(qsizetype index, const QString& keyFileName) {
    current_ = index;
    reasons_[index].clear();  // a failure from here on names it
    const QString& file = files_[index];
    const bool loaded = window_.loadInput(file);
    // The key is read once, after the first input, so that one file keeps the designed order: its
    // input's failure comes before the key's. A key that cannot be read ends the whole run.
    if (!keyTaken_) {
        if (loaded || !several()) {
            if (!loaded) return false;
            // The key's failure is the run's, not the file's: it shows in the message window.
            window_.collectFailures({});
            keyTaken_ = window_.takeKey(keyFileName);
            if (several()) collectIntoAccount();
            if (!keyTaken_) {
                keyFailed_ = true;
                return false;
            }
            QWidget& compact = window_.compactWindow();
            compact.activateWindow();
            compact.setFocus();
            design_.keyLabel->setText(design_.keyLabel->text() + ShownName(NameWithoutFolder(keyFileName)));
            design_.keyLabel->adjustSize();
        }
    }
    if (!loaded) return true;
    switch (window_.runOnInput()) {
        case RunEnd::Stopped: reasons_[index] = kCancelled; return false;
        case RunEnd::Failed: return true;
        case RunEnd::Finished: writeBesideInput(index); return true;
    }
    return true;
}

void QuickRun::writeBesideInput(qsizetype index) {
    const QString target = WithExtension(files_[index], design_.resultExtension);
    if (!ExistsLocally(target)) {
        window_.writeResult(target);
        return;
    }
    // A save dialog cancelled for an existing target skips the file.
    if (const auto chosen = saveDialog_.execute(&window_.compactWindow())) {
        window_.writeResult(*chosen);
    } else {
        reasons_[index] = kNotSaved;
    }
}

void QuickRun::collectIntoAccount() {
    window_.collectFailures([this](std::string_view sentence) { noteFailure(sentence); });
}

void QuickRun::noteFailure(std::string_view sentence) {
    // A file's first failure is the one kept: what follows from it says nothing new.
    if (!reasons_[current_].isEmpty()) return;
    reasons_[current_] = QString::fromUtf8(sentence.data(), static_cast<qsizetype>(sentence.size()));
}

void QuickRun::finish() {
    // A key that could not be read, or a dismissed key dialog, ends the run before any file was run.
    if (several() && !keyFailed_) {
        QStringList lines;
        const QStringList names = DistinctNames(files_);
        for (qsizetype i = 0; i < files_.size(); ++i) {
            if (!reasons_[i].isEmpty()) lines << ShownName(names[i]) + QStringLiteral(": ") + reasons_[i];
        }
        if (!lines.isEmpty()) {
            auto* account = new RunAccountWindow(lines, &window_.compactWindow());
            connect(account, &RunAccountWindow::closed, this, [this] { window_.closeWindow(); });
            account->show();
            return;
        }
    }
    if (cancelled_ || !window_.messageShown()) return window_.closeWindow();
    window_.closeWhenMessageCloses();
}

void QuickRun::showFile(qsizetype index) {
    showSourceLine(QStringLiteral("Source file: %1 (%2 of %3)")
                       .arg(ShownName(NameWithoutFolder(files_[index])))
                       .arg(index + 1)
                       .arg(files_.size()));
}

void QuickRun::showSourceLine(const QString& line) {
    // A long name is shortened in its middle to end before the logo; the whole name is its tip. The
    // label keeps the width up to the logo, so that the line of each new file is not measured twice.
    const int sourceWidth = kCompactLogoLeft - kCompactGap - 8;
    QLabel& source = *design_.sourceLabel;
    source.setText(source.fontMetrics().elidedText(line, Qt::ElideMiddle, sourceWidth));
    source.setToolTip(line);
    if (source.width() != sourceWidth) source.resize(sourceWidth, source.sizeHint().height());
}

QString QuickRun::chooseKey() {
    if (const QString remembered = RememberedKeyFile(); !remembered.isEmpty()) keyDialog_.selectFile(remembered);
    // The key dialog opens below the compact window: the name of the file it is about to work on
    // stays in sight.
    const QLabel& source = *design_.sourceLabel;
    keyDialog_.setKeepInSight(QRect(source.mapToGlobal(QPoint(0, 0)), source.size()));
    const auto chosen = keyDialog_.execute(&window_.compactWindow());
    keyDialog_.reset();
    return chosen ? *chosen : QString();
}

void QuickRun::cancel() {
    window_.stopRun();
    cancelled_ = true;
    // Beside the last message or the account, "Cancel" ends the program at once.
    if (!underway_) window_.closeWindow();
}

bool QuickRun::takeCloseRequest() {
    if (!underway_) return false;
    closeRequested_ = true;
    window_.compactWindow().hide();
    return true;
}

}  // namespace veskarin
