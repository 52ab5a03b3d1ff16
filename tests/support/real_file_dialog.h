#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

namespace veskarin::testing {

// A user in Qt's own file dialogs, as the programs open them: each step acts on the dialog that is
// open at that time, inside its modal loop. Every question box that a dialog raises while the user
// acts in it (such as "out already exists. Do you want to replace it?") is answered with Yes, or OK
// when it has no Yes, and its text kept in `questions`.
class RealFileDialogUser {
public:
    QStringList questions;

    // Acts in the next file dialog that opens, once it is on the screen; cancels it when it is still
    // open afterwards, as a user gives up on a name the dialog refuses.
    void inNextDialog(std::function<void(QFileDialog&)> act);

    // Chooses the filter at `index` (from 0) in the filter box, as a click in it does.
    static void chooseFilter(QFileDialog& dialog, int index);
    // Clicks the entry of that name in the list, once the folder has been listed, then the dialog's
    // Open or Save button.
    static void pickFromList(QFileDialog& dialog, const QString& name);
    // Types the name into the name edit and presses Return.
    static void typeName(QFileDialog& dialog, const QString& name);
};

}  // namespace veskarin::testing
