/*
 * Holds a dialog's settings between runs, hands them to the installed desktop as one request and
 * turns its answer into an absolute path.
 */
#include "file_dialog.h"

#include "shell/desktop/desktop.h"

#include <QDir>
#include <QFileInfo>

namespace veskarin {

FileDialog::FileDialog(QString objectName, QString title, QString filter, QString defaultExtension, bool save)
    : objectName_(std::move(objectName)),
      title_(std::move(title)),
      filter_(std::move(filter)),
      defaultExtension_(std::move(defaultExtension)),
      save_(save) {}

void FileDialog::setInitialDir(const QString& dir) { initialDir_ = dir; }

void FileDialog::selectFile(const QString& fullName) {
    initialDir_ = QFileInfo(fullName).path();
    selectedFile_ = fullName;
}

std::optional<QString> FileDialog::execute(QWidget* parent) {
    // Filled by position, so the order here must follow the fields of FileDialogRequest.
    const FileDialogRequest request{objectName_,  title_, filter_,      defaultExtension_, initialDir_,
                                    filterIndex_, save_,  keepInSight_, selectedFile_};
    std::optional<QString> chosen = TheDesktop().runFileDialog(parent, request);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    const QFileInfo file(*chosen);
    // This changes the directory for the whole process; reset() then takes it as the next initial
    // one.
    QDir::setCurrent(file.absolutePath());
    return file.absoluteFilePath();
}

// The area in keepInSight_ is left as set.
void FileDialog::reset() {
    initialDir_ = QDir::currentPath();
    selectedFile_.clear();
    filterIndex_ = 1;
}

}  // namespace veskarin
