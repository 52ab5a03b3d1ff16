#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace veskarin {

// A designed open or save dialog of a window, with what it keeps between its runs.
class FileDialog {
public:
    // `filter` in the bar form of FileDialogRequest; `defaultExtension` without the dot.
    FileDialog(QString objectName, QString title, QString filter, QString defaultExtension,
               bool save);

    void setInitialDir(const QString& dir);
    const QString& initialDir() const { return initialDir_; }

    // Runs the dialog through TheDesktop(). On confirmation it gives the chosen full file name, with
    // the default extension added when the name has none, and makes the file's folder the current
    // directory. Nothing when the user cancelled.
    std::optional<QString> execute(QWidget* parent);

    // After every use: initial directory := the current directory, no file name, the first filter.
    void reset();

private:
    QString objectName_;
    QString title_;
    QString filter_;
    QString defaultExtension_;
    bool save_;
    QString initialDir_;
    int filterIndex_ = 1;
};

}  // namespace veskarin
