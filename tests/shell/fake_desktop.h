/*
 * Stands in for the desktop for as long as it lives: it installs itself when constructed and
 * uninstalls itself when destroyed. Tests queue dialog answers beforehand and read the recorded
 * calls afterwards.
 */
#pragma once

#include "qt_printing.h"
#include "shell/desktop.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

// Answers in place of the user and the desktop, and remembers what it was asked.
class FakeDesktop : public veskarin::Desktop {
public:
    FakeDesktop() { veskarin::InstallDesktop(this); }
    ~FakeDesktop() override { veskarin::InstallDesktop(nullptr); }
    // Not copyable, because the destructor of a copy would uninstall the desktop while the first
    // object was still in use.
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    std::optional<QString> runFileDialog(QWidget*, const veskarin::FileDialogRequest& request) override {
        requests.push_back(request);
        // With no answer queued the dialog counts as cancelled, the same as a queued nullopt.
        if (dialogAnswers.empty()) return std::nullopt;
        std::optional<QString> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
    std::optional<QString> clipboardText() override { return clipboard; }
    bool setClipboardText(const QString& text) override {
        clipboard = text;
        return true;
    }
    void openUrl(const QUrl& url) override { openedUrls << url.toString(); }
    void startProgram(const QString& path) override { startedPrograms << path; }

    std::deque<std::optional<QString>> dialogAnswers;
    std::vector<veskarin::FileDialogRequest> requests;
    // Starts as empty text, not as nullopt.
    std::optional<QString> clipboard = QString();
    QStringList openedUrls;
    QStringList startedPrograms;
};
