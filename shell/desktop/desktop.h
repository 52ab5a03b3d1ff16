#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QWidget;

// The one seam between the windows and the desktop: file dialogs, the clipboard, opening addresses
// and starting programs. Tests install their own Desktop to answer in place of the user.
namespace veskarin {

struct FileDialogRequest {
    QString objectName;
    QString title;
    // Pairs of description and patterns, each part followed by a bar:
    // "Text files (*.txt)|*.txt|All files (*.*)|*.*"
    QString filter;
    QString defaultExtension;
    QString initialDir;
    int filterIndex = 1;   // counted from 1
    bool save = false;     // save: asks before replacing a file, once; open: the file must exist
    QRect keepInSight;     // global; the dialog opens below it instead of over its parent, when set
    QString selectedFile;  // full name of a file that the dialog opens with selected, when set
};

class Desktop {
public:
    virtual ~Desktop();

    // The confirmed full file name, or nothing when the user cancelled.
    virtual std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& request);
    // Nothing when the clipboard cannot be read; an empty text when it holds no text.
    virtual std::optional<QString> clipboardText();
    // False when the clipboard did not take the text.
    virtual bool setClipboardText(const QString& text);
    // The same for a text that clipboard histories should not keep: beside the text goes the
    // format that password managers use to tell Klipper, CopyQ and their like to leave it out.
    virtual bool setClipboardSecretText(const QString& text);
    virtual void openUrl(const QUrl& url);
    // Starts the program without a shell, detached; whether it started is not reported.
    virtual void startProgram(const QString& path);
};

Desktop& TheDesktop();
// nullptr restores the real desktop. The caller keeps ownership.
void InstallDesktop(Desktop* desktop);

// Turns a filter of description|patterns pairs ("Text files (*.txt)|*.txt|All files (*.*)|*.*")
// into the file dialog's name filters ("Text files (*.txt)", "All files (*)"). The patterns after
// the bar are the ones that count; "*.*" becomes "*", which on Linux also matches names without a
// dot.
QStringList NameFiltersFromBarForm(const QString& filter);

}  // namespace veskarin
