// A quick run over several files: the key asked for once, then each file read, run and written
// beside itself in turn, in the compact window. A file that fails is noted and the next one goes
// on; the message window lists them all at the end.
#include "quick_batch.h"

#include <QScopedValueRollback>

#include "command_line.h"
#include "error.h"
#include "file_dialog.h"
#include "local_name.h"
#include "main_window.h"

namespace veskarin {

void BatchFailures::beginFile(const QString& name) {
    file_ = name;
    fileFailed_ = false;
}

void BatchFailures::add(std::string_view sentence) {
    if (fileFailed_) return;
    fileFailed_ = true;
    lines_ << ShownName(file_) + QStringLiteral(": ") +
                  QString::fromUtf8(sentence.data(), static_cast<qsizetype>(sentence.size()));
}

void MainWindow::quickRunOnEach(const QStringList& files) {
    // The compact window names the file under way and how far the run has come.
    const auto showFile = [this, &files](qsizetype index) {
        showSourceLine(QStringLiteral("Source file: %1 (%2 of %3)")
                           .arg(ShownName(NameWithoutFolder(files[index])))
                           .arg(index + 1)
                           .arg(files.size()));
    };
    showFile(0);
    show();
    const QString keyFileName = chooseQuickRunKey();
    // One key serves every file: a key that cannot be read ends the whole run with its sentence, and
    // a dismissed key dialog ends it without one; nothing is written.
    if (!takeKeyForRun(keyFileName)) return endWithMessageOrClose();
    activateWindow();
    setFocus();
    run_.keyLabel->setText(run_.keyLabel->text() + NameWithoutFolder(keyFileName));
    run_.keyLabel->adjustSize();

    BatchFailures failures;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Closed by its close box: the file under way has been finished, the others are left.
        if (ended_) return;
        const QString& file = files[i];
        showFile(i);
        failures.beginFile(NameWithoutFolder(file));
        const QScopedValueRollback<BatchFailures*> collecting(batchFailures_, &failures);
        if (!run_.loadInput(file)) continue;
        run_.run();
        // "Cancel" ends the whole run: the files written so far stay, the rest are not started.
        if (state_.Cancelled) return CloseMainWindow();
        if (lastRunEnd_ == RunEnd::Failed) continue;
        writeBesideInput(file);  // a save dialog cancelled for an existing target skips the file
    }
    if (ended_) return;
    if (failures.empty()) return CloseMainWindow();
    ShowError(failures.report().toStdString());
    state_.CloseOnMessageClose = true;
}

}  // namespace veskarin
