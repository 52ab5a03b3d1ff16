#include "desktop.h"

#include "name_filters.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>

namespace veskarin {
namespace {

Desktop* installedDesktop = nullptr;

}  // namespace

Desktop::~Desktop() = default;

std::optional<QString> Desktop::runFileDialog(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent, request.title, request.initialDir);
    dialog.setObjectName(request.objectName);
    const QStringList nameFilters = NameFiltersFromBarForm(request.filter);
    dialog.setNameFilters(nameFilters);
    if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size()) {
        dialog.selectNameFilter(nameFilters[request.filterIndex - 1]);
    }
    dialog.setDefaultSuffix(request.defaultExtension);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.first();
}

std::optional<QString> Desktop::clipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || clipboard->mimeData() == nullptr) return std::nullopt;
    return clipboard->text();
}

bool Desktop::setClipboardText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(text);
    return clipboard->text() == text;
}

void Desktop::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

void Desktop::startProgram(const QString& path) { QProcess::startDetached(path, {}); }

Desktop& TheDesktop() {
    static Desktop real;
    return installedDesktop != nullptr ? *installedDesktop : real;
}

void InstallDesktop(Desktop* desktop) { installedDesktop = desktop; }

}  // namespace veskarin
