#include "desktop.h"

#include "file_dialog.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace veskarin {
namespace {

Desktop* installedDesktop = nullptr;

// Qt's own dialog on every desktop, with one rule for the default extension, applied before the
// dialog checks that the file exists or asks about replacing it. (The dialog's own default suffix
// goes onto every name without one, existing or not, and then another file than the one chosen is
// opened or replaced.)
class DesignedFileDialog final : public QFileDialog {
public:
    DesignedFileDialog(QWidget* parent, const FileDialogRequest& request)
        : QFileDialog(parent, request.title, request.initialDir), defaultExtension_(request.defaultExtension) {
        setOption(QFileDialog::DontUseNativeDialog);
    }

    void accept() override {
        const QStringList chosen = selectedFiles();
        // A name from the list exists; a typed name that needs the extension stands in the name edit.
        auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (chosen.size() == 1 && nameEdit != nullptr &&
            NameWithDefaultExtension(chosen.first(), defaultExtension_) != chosen.first()) {
            nameEdit->setText(nameEdit->text() + QLatin1Char('.') + defaultExtension_);
        }
        QFileDialog::accept();
    }

private:
    QString defaultExtension_;
};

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
    DesignedFileDialog dialog(parent, request);
    dialog.setObjectName(request.objectName);
    const QStringList nameFilters = NameFiltersFromBarForm(request.filter);
    dialog.setNameFilters(nameFilters);
    if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size()) {
        dialog.selectNameFilter(nameFilters[request.filterIndex - 1]);
    }
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!request.selectedFile.isEmpty()) dialog.selectFile(request.selectedFile);
    if (!request.keepInSight.isNull()) PlaceBelow(dialog, request.keepInSight);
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
