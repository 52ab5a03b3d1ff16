#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "shell/desktop/desktop.h"

namespace veskarin::testing {

// Answers the windows' file dialogs, clipboard and launches in place of a user and a desktop.
class FakeDesktop : public Desktop {
public:
    FakeDesktop() { InstallDesktop(this); }
    ~FakeDesktop() override { InstallDesktop(nullptr); }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // The next run of the dialog of that name confirms `fileName`, or cancels for nothing.
    // A dialog run with no answer waiting is cancelled.
    void answer(const QString& dialogName, const std::optional<QString>& fileName) {
        answers_[dialogName].push_back(fileName.value_or(QString()));
    }
    // Runs while the named dialog is open, as a user might act meanwhile.
    void whileOpen(const QString& dialogName, std::function<void()> action) {
        actions_[dialogName] = std::move(action);
    }

    std::vector<FileDialogRequest> dialogsRun;
    bool realFileDialogs = false;                  // Qt's own dialogs open, for a test to act in
    std::optional<QString> clipboard = QString();  // nothing: the clipboard cannot be read
    bool clipboardHoldsSecret = false;             // the text went with the hint for clipboard histories
    bool realClipboard = false;                    // Copy goes to the system's clipboard, for a test to read
    bool clipboardTakesText = true;
    std::vector<QUrl> urlsOpened;
    QStringList programsStarted;

    std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& request) override {
        dialogsRun.push_back(request);
        if (realFileDialogs) return Desktop::runFileDialog(parent, request);
        if (const auto action = actions_.find(request.objectName); action != actions_.end()) action->second();
        auto& queue = answers_[request.objectName];
        if (queue.empty()) return std::nullopt;
        const QString answer = queue.front();
        queue.pop_front();
        if (answer.isNull()) return std::nullopt;
        return answer;
    }
    std::optional<QString> clipboardText() override { return clipboard; }
    bool setClipboardText(const QString& text) override {
        return realClipboard ? Desktop::setClipboardText(text) : takeClipboardText(text, false);
    }
    bool setClipboardSecretText(const QString& text) override {
        return realClipboard ? Desktop::setClipboardSecretText(text) : takeClipboardText(text, true);
    }
    void openUrl(const QUrl& url) override { urlsOpened.push_back(url); }
    void startProgram(const QString& path) override { programsStarted.push_back(path); }

    int timesRun(const QString& dialogName) const {
        int count = 0;
        for (const auto& request : dialogsRun) count += request.objectName == dialogName;
        return count;
    }

private:
    bool takeClipboardText(const QString& text, bool secret) {
        if (clipboardTakesText) {
            clipboard = text;
            clipboardHoldsSecret = secret;
        }
        return clipboardTakesText;
    }

    // A null name stands for a cancel: a queue of optionals trips g++ 12's -Wmaybe-uninitialized.
    std::map<QString, std::deque<QString>> answers_;
    std::map<QString, std::function<void()>> actions_;
};

}  // namespace veskarin::testing
