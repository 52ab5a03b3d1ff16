#include "desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

#include "shell/files/file_names.h"

namespace veskarin {
namespace {

Desktop* installedDesktop = nullptr;

// The desktop's own file dialog where the platform offers one (KDE's, GTK's, the desktop portal's),
// Qt's own elsewhere. Each asks, as it does by default, before it returns a name that exists (the
// portal's backends ask whatever they are told). Qt's own applies the rule for the default extension
// before that, so it asks about the extended name. A desktop's dialog knows nothing of the rule: it
// asks about the name it returns, and the question about a name that the rule extended follows once
// it has returned (see Desktop::runFileDialog).
class DesignedFileDialog final : public QFileDialog {
public:
    DesignedFileDialog(QWidget* parent, const FileDialogRequest& request, const QString& dir)
        : QFileDialog(parent, request.title, dir), request_(request) {}

    // Whether Qt's own widgets ran the dialog (they exist only then).
    bool ranOwnWidgets() const { return nameEdit() != nullptr; }

    void accept() override {
        QLineEdit* edit = nameEdit();
        if (edit == nullptr) return QFileDialog::accept();
        const QStringList chosen = selectedFiles();
        // A name from the list exists; a typed name that needs the extension stands in the name edit.
        if (chosen.size() == 1 &&
            NameWithDefaultExtension(chosen.first(), request_.defaultExtension) != chosen.first()) {
            edit->setText(edit->text() + QLatin1Char('.') + request_.defaultExtension);
        }
        QFileDialog::accept();
    }

private:
    QLineEdit* nameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    FileDialogRequest request_;
};

// The question Qt's own dialog asks before it replaces a file, asked in the same words about the
// file that the extension rule made of a desktop dialog's choice. Its default is No.
bool ConfirmReplace(QWidget* parent, const QString& title, const QString& file) {
    const QString text =
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(ShownName(NameWithoutFolder(file)));
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

// Opens the dialog just below the area, centred on it, shortened to the screen's bottom as far as it
// can be; moved up only when even its smallest form does not fit. Its frame is taken to be that of
// its parent window.
void PlaceBelow(QDialog& dialog, const QRect& area) {
    constexpr int kGap = 4;
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    QMargins frame;
    if (const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr) {
        const QRect outer = owner->frameGeometry();
        const QRect inner = owner->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    dialog.ensurePolished();
    QSize size = dialog.sizeHint().expandedTo(dialog.minimumSizeHint());
    const int top = area.bottom() + 1 + kGap;
    const int room = available.bottom() + 1 - top - frame.top() - frame.bottom();
    size.setHeight(std::max(std::min(size.height(), room), dialog.minimumSizeHint().height()));
    QRect placed(QPoint(0, top), size.grownBy(frame));
    placed.moveLeft(std::clamp(area.center().x() - placed.width() / 2, available.left(),
                               std::max(available.left(), available.right() + 1 - placed.width())));
    if (placed.bottom() > available.bottom()) placed.moveBottom(available.bottom());
    dialog.resize(size);
    dialog.move(placed.topLeft());  // the frame's corner
}

}  // namespace

Desktop::~Desktop() = default;

QStringList NameFiltersFromBarForm(const QString& filter) {
    static const QRegularExpression kPatternsInDescription(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(kPatternsInDescription);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
        }
        nameFilters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return nameFilters;
}

std::optional<QString> Desktop::runFileDialog(QWidget* parent, const FileDialogRequest& request) {
    const QStringList nameFilters = NameFiltersFromBarForm(request.filter);
    QString dir = request.initialDir;
    QString name = request.selectedFile;
    QString nameFilter;
    if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size()) {
        nameFilter = nameFilters[request.filterIndex - 1];
    }
    for (;;) {
        DesignedFileDialog dialog(parent, request, dir);
        dialog.setObjectName(request.objectName);
        dialog.setNameFilters(nameFilters);
        if (!nameFilter.isEmpty()) dialog.selectNameFilter(nameFilter);
        if (request.save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        }
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (!name.isEmpty()) dialog.selectFile(name);
        if (!request.keepInSight.isNull()) PlaceBelow(dialog, request.keepInSight);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return std::nullopt;
        if (dialog.ranOwnWidgets()) return chosen.first();
        // The dialog has asked about the name it returned, when that exists; the name the rule made
        // of it is asked about here, so that each file is asked about once.
        const QString file = NameWithDefaultExtension(chosen.first(), request.defaultExtension);
        if (!request.save || file == chosen.first() || !QFileInfo::exists(file) ||
            ConfirmReplace(parent, request.title, file)) {
            return file;
        }
        // "No": the dialog opens again where it was.
        dir = QFileInfo(file).absolutePath();
        name = QFileInfo(file).fileName();
        nameFilter = dialog.selectedNameFilter();
    }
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

bool Desktop::setClipboardSecretText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data);  // the clipboard owns it now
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
