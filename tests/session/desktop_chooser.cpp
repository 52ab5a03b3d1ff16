#include "desktop_chooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace veskarin::testing {
namespace {

constexpr int kTickMs = 25;
constexpr int kPatienceMs = 20000;  // for the chooser to open, and for it to close again
constexpr int kTicksBetweenReturns = 1000 / kTickMs;

// What the X tool prints; empty when it failed or hung.
QString Ask(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QString Xdotool(const QStringList& arguments) { return Ask(QStringLiteral("xdotool"), arguments); }

bool IsDialog(unsigned long window) {
    return Ask(QStringLiteral("xprop"), {"-id", QString::number(window), "-notype", "_NET_WM_WINDOW_TYPE"})
        .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG"));
}

}  // namespace

DesktopChooserUser::DesktopChooserUser(QString title, QString name)
    : title_(std::move(title)), name_(std::move(name)), ticksLeft_(kPatienceMs / kTickMs) {
    seen_ = foreignWindows();  // whatever stood before is no part of this dialog
    timer_.callOnTimeout([this] { step(); });
    timer_.start(kTickMs);
}

DesktopChooserUser::~DesktopChooserUser() { timer_.stop(); }

std::set<unsigned long> DesktopChooserUser::foreignWindows() const {
    std::set<unsigned long> own;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() != nullptr) own.insert(window->winId());
    }
    std::set<unsigned long> foreign;
    const QString root = Xdotool({"search", "--maxdepth", "0", "--name", ""});
    for (const QString& id : Xdotool({"search", "--onlyvisible", "--maxdepth", "1", "--name", ""}).split('\n')) {
        bool number = false;
        const unsigned long window = id.toULong(&number);
        if (number && id != root && own.count(window) == 0) foreign.insert(window);
    }
    return foreign;
}

bool DesktopChooserUser::focus(unsigned long window) const {
    const QString id = QString::number(window);
    for (int attempt = 0; attempt < 40; ++attempt) {
        Xdotool({"windowfocus", id});
        if (Xdotool({"getwindowfocus"}) == id) return true;
        QThread::msleep(kTickMs);  // no events meanwhile: the step must not run again inside itself
    }
    return false;
}

void DesktopChooserUser::giveUp(const char* why) {
    ADD_FAILURE() << why;
    timer_.stop();
    // Escape closes the desktop's windows, so that the test ends.
    for (unsigned long window : foreignWindows()) {
        if (focus(window)) Xdotool({"key", "Escape"});
    }
}

void DesktopChooserUser::step() {
    if (--ticksLeft_ < 0) return giveUp("the desktop's save dialog did not come or go");
    // This program's own question, on top of whatever else is open.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box != nullptr && box->isVisible()) {
        ownQuestions << box->text();
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        return;
    }
    const std::set<unsigned long> windows = foreignWindows();
    if (chooser_ == 0) {
        for (unsigned long window : windows) {
            if (seen_.count(window) != 0 || Xdotool({"getwindowname", QString::number(window)}) != title_) continue;
            chooser_ = window;
            seen_.insert(window);
            chooserProcess = static_cast<pid_t>(Xdotool({"getwindowpid", QString::number(window)}).toLong());
            if (!focus(window)) return giveUp("the chooser never took the focus");
            Xdotool({"type", "--delay", "20", "--", name_});
            typed = true;
            ticksLeft_ = kPatienceMs / kTickMs;
            return;
        }
        return;
    }
    for (unsigned long window : windows) {
        if (seen_.count(window) != 0) continue;
        seen_.insert(window);
        if (!IsDialog(window)) continue;  // a completion list, a tooltip
        ++desktopQuestions;
        questions_.insert(window);
        if (!focus(window)) return giveUp("the chooser's question never took the focus");
        Xdotool({"key", "Return"});
        ticksSinceReturn_ = 1;
    }
    // Return in the name, and again while the chooser stays open on its own, no question on it: the
    // first one may only take the completion that the chooser offered for the name.
    const bool questionOpen = std::any_of(windows.begin(), windows.end(),
                                          [this](unsigned long window) { return questions_.count(window) != 0; });
    if (questionOpen || windows.count(chooser_) == 0) return;
    if (ticksSinceReturn_++ % kTicksBetweenReturns == 0 && focus(chooser_)) Xdotool({"key", "Return"});
}

}  // namespace veskarin::testing
