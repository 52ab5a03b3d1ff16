/*
 * Drives Qt's own file dialogs from inside the modal loop that blocks the code under test. The
 * action is queued on timers before the dialog exists; once a file dialog is the active modal
 * widget, a second timer begins to confirm message boxes, the action runs, and a dialog left open
 * is rejected so that the blocked caller returns. The steps find the dialog's parts by the object
 * names Qt gives them, which native dialogs do not have.
 */
#include "real_file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace veskarin::testing {
namespace {

// Polls, since the dialog opens only once the code under test has reached it; gives up after about
// five seconds, so that no action is left over for a later test.
void WhenFileDialogOpen(std::function<void(QFileDialog&)> act, int triesLeft = 500) {
    // Each try is a new single shot of 10 ms: with 500 tries left there are 501 checks before the
    // failure is reported.
    QTimer::singleShot(10, [act = std::move(act), triesLeft] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr) return act(*dialog);
        if (triesLeft > 0) return WhenFileDialogOpen(act, triesLeft - 1);
        ADD_FAILURE() << "no file dialog opened";
    });
}

// Answers the question boxes on top of the dialog for as long as the dialog lives.
void AnswerQuestionsOf(QFileDialog& dialog, QStringList& texts) {
    // As a child of the dialog the timer dies with it, so `texts` must outlive the dialog.
    auto* watch = new QTimer(&dialog);
    QObject::connect(watch, &QTimer::timeout, [&texts] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (question == nullptr || !question->isVisible()) return;
        texts << question->text();
        QAbstractButton* yes = question->button(QMessageBox::Yes);
        QTest::mouseClick(yes != nullptr ? yes : question->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // A click that raises a question box does not return until the box closes; the timer still
    // fires in the box's nested loop and answers it.
    watch->start(10);
}

}  // namespace

void RealFileDialogUser::inNextDialog(std::function<void(QFileDialog&)> act) {
    // Captures `this`, so the user object must live until the dialog has been handled or the tries
    // have run out.
    WhenFileDialogOpen([this, act = std::move(act)](QFileDialog& dialog) {
        AnswerQuestionsOf(dialog, questions);
        act(dialog);
        if (dialog.isVisible()) dialog.reject();  // the dialog refused the name: the user gives up
    });
}

void RealFileDialogUser::chooseFilter(QFileDialog& dialog, int index) {
    auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(filters, nullptr);
    filters->setCurrentIndex(index);
    // Changing the index from code does not emit `activated`, which Qt keeps for a user's choice,
    // so it is emitted here.
    emit filters->activated(index);
}

void RealFileDialogUser::pickFromList(QFileDialog& dialog, const QString& name) {
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(list->model());
    ASSERT_NE(files, nullptr);
    const QString path = dialog.directory().filePath(name);
    // QFileSystemModel lists a folder in the background, so the entry has no valid rectangle until
    // its row arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->visualRect(files->index(path)).isValid(); }, 5000))
        << "not listed: " << path.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(files->index(path)).center());
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* accept = buttons->button(dialog.acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                         : QDialogButtonBox::Save);
    ASSERT_NE(accept, nullptr);
    QTest::mouseClick(accept, Qt::LeftButton);
}

void RealFileDialogUser::typeName(QFileDialog& dialog, const QString& name) {
    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->setFocus();
    QTest::keyClicks(nameEdit, name);
    QTest::keyClick(nameEdit, Qt::Key_Return);
}

}  // namespace veskarin::testing
