#include "run_account.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "shell/desktop/desktop.h"

namespace veskarin {
namespace {

constexpr int kMargin = 8;
// Room kept free around the window for its frame and title bar, which are not known before it is shown.
constexpr QMargins kFrameRoom(16, 40, 16, 16);
constexpr int kNarrowest = 417;  // the message window's width

}  // namespace

RunAccountWindow::RunAccountWindow(const QStringList& lines, QWidget* parent)
    : QDialog(parent), lstAccount(new QListWidget(this)) {
    setObjectName(QStringLiteral("frmAccount"));
    setWindowTitle(tr("Files not written"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* heading = new QLabel(tr("These files were not written:"), this);
    heading->setObjectName(QStringLiteral("lblAccount"));
    lstAccount->setObjectName(QStringLiteral("lstAccount"));
    lstAccount->setAccessibleName(tr("Files not written"));
    heading->setBuddy(lstAccount);
    lstAccount->addItems(lines);
    sizeLinesAsTheLongest();
    lstAccount->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstAccount->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstAccount->setTextElideMode(Qt::ElideNone);
    auto* copy = new QAction(tr("Copy"), lstAccount);
    copy->setObjectName(QStringLiteral("actCopy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    lstAccount->addAction(copy);
    lstAccount->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, &RunAccountWindow::copySelection);

    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("bbnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(heading);
    layout->addWidget(lstAccount, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    lstAccount->setFocus();
}

void RunAccountWindow::copySelection() {
    // The lines in their order, the selected ones or all of them.
    const bool all = lstAccount->selectedItems().isEmpty();
    QStringList text;
    for (int row = 0; row < lstAccount->count(); ++row) {
        const QListWidgetItem* line = lstAccount->item(row);
        if (all || line->isSelected()) text << line->text();
    }
    TheDesktop().setClipboardText(text.join(QLatin1Char('\n')));
}

void RunAccountWindow::sizeLinesAsTheLongest() {
    if (lstAccount->count() == 0) return;
    // Each line is measured once, by the width of its text alone, and given the width of the longest
    // with the room the list keeps around a text; the list then lays its lines out by these sizes
    // instead of laying each one out in full.
    lstAccount->ensurePolished();  // in the font it will be shown in, which a desktop may set for lists
    const QFontMetrics metrics = lstAccount->fontMetrics();
    int widest = 0;
    for (int row = 0; row < lstAccount->count(); ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(lstAccount->item(row)->text()));
    }
    const QListWidgetItem* first = lstAccount->item(0);
    const QSize firstSize = lstAccount->sizeHintForIndex(lstAccount->indexFromItem(first));
    const QSize line(widest + firstSize.width() - metrics.horizontalAdvance(first->text()), firstSize.height());
    for (int row = 0; row < lstAccount->count(); ++row) lstAccount->item(row)->setSizeHint(line);
}

void RunAccountWindow::fitToScreen() {
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen->availableGeometry().marginsRemoved(kFrameRoom);
    // The list as tall and as wide as its lines, then the rest of the window around it.
    const int rows = lstAccount->count();
    const QSize line = rows > 0 ? lstAccount->item(0)->sizeHint() : QSize(0, 1);  // every line's size
    const int frame = 2 * lstAccount->frameWidth();
    const QSize listWanted(line.width() + frame + 4, rows * line.height() + frame + 4);
    const QSize around = sizeHint() - lstAccount->sizeHint();
    const QSize wanted = (listWanted + around).expandedTo(QSize(kNarrowest, 0));
    resize(wanted.boundedTo(free.size()));
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(free.center());
    move(placed.topLeft());
}

void RunAccountWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) fitToScreen();
}

void RunAccountWindow::reject() { close(); }

void RunAccountWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

}  // namespace veskarin
