#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <sys/types.h>

#include <set>

namespace veskarin::testing {

// A user at the desktop's own save dialog: GTK's chooser, in this program or in the desktop portal's
// process, a window of another toolkit that the test sees and drives through the X server as a user
// would, with the keyboard. There is no window manager: each of its windows is given the focus
// before a key is pressed.
//
// Once armed, it waits for the next chooser titled `title`, types `name` into it and presses Return.
// Every question that the chooser raises is answered with Return, its default ("Replace"), and
// counted; every question box of this program is answered with Yes and its text kept.
class DesktopChooserUser {
public:
    DesktopChooserUser(QString title, QString name);
    ~DesktopChooserUser();

    int desktopQuestions = 0;
    QStringList ownQuestions;
    pid_t chooserProcess = 0;  // the process whose window the chooser was
    bool typed = false;

private:
    void step();
    // The visible top-level windows that are none of this program's Qt windows.
    std::set<unsigned long> foreignWindows() const;
    bool focus(unsigned long window) const;
    void giveUp(const char* why);

    QString title_;
    QString name_;
    unsigned long chooser_ = 0;
    std::set<unsigned long> seen_;
    std::set<unsigned long> questions_;
    int ticksLeft_;
    int ticksSinceReturn_ = 0;
    QTimer timer_;
};

}  // namespace veskarin::testing
