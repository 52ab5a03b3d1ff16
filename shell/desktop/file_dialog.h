#pragma once

#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace veskarin {

// A designed open or save dialog of a window, with what it keeps between its runs.
class FileDialog {
public:
    // `filter` in the bar form of FileDialogRequest; `defaultExtension` without the dot.
    FileDialog(QString objectName, QString title, QString filter, QString defaultExtension, bool save);

    void setInitialDir(const QString& dir);
    // The next run opens in the file's folder with the file selected.
    void selectFile(const QString& fullName);
    // A part of the screen (global coordinates) that the dialog opens clear of, below it.
    void setKeepInSight(const QRect& area) { keepInSight_ = area; }
    const QString& initialDir() const { return initialDir_; }

    // Runs the dialog through TheDesktop(). On confirmation it gives the chosen full file name as the
    // dialog gave it and makes the file's folder the current directory. Nothing when the user
    // cancelled.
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
    QRect keepInSight_;
    QString selectedFile_;
};

}  // namespace veskarin
