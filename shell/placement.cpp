#include "placement.h"

#include "core/number.h"
#include "window_messages.h"

#include <QWidget>

namespace veskarin {
namespace {

constexpr char kInstallPath[] = "InstallPath";
constexpr char kLastTopPos[] = "LastTopPos";
constexpr char kLastLeftPos[] = "LastLeftPos";
// A saved position keeps at most this many characters.
constexpr std::size_t kPositionLength = 5;
constexpr std::string_view kNoSavedPosition = "-1";

}  // namespace

WindowPlacement::WindowPlacement(std::function<void(std::string_view)> showError,
                                 bool& closeOnMessageClose)
    : showError_(std::move(showError)), closeOnMessageClose_(closeOnMessageClose) {}

bool WindowPlacement::fail(std::string_view sentence) {
    showError_(sentence);
    closeOnMessageClose_ = true;
    return false;
}

bool WindowPlacement::ReadSettings() {
    // One reading of the file for the whole check: the top and left edges always come from one
    // version of it, however often the other program saves meanwhile.
    const SettingsStore::Snapshot snapshot = store_.read();
    if (store_.openKeyPath() != SettingsStore::kKeyPath && !store_.openKey(snapshot)) {
        return fail(messages::kNotInstalledProperly);
    }
    for (const char* name : {kInstallPath, kLastTopPos, kLastLeftPos}) {
        if (!store_.valueExists(snapshot, name)) return fail(messages::kNotInstalledProperly);
    }
    // A value read is kept even when a later read fails.
    const auto read = [&](const char* name, std::string& target, std::size_t maxLength) {
        const auto text = store_.readString(snapshot, name);
        if (text) target = text->substr(0, maxLength);
        return text.has_value();
    };
    if (!read(kInstallPath, installDir_, std::string::npos) ||
        !read(kLastTopPos, savedTop_, kPositionLength) ||
        !read(kLastLeftPos, savedLeft_, kPositionLength)) {
        return fail(messages::kNotInstalledCorrectly);
    }
    if (IsNotNumber(savedLeft_) || IsNotNumber(savedTop_)) {
        return fail(messages::kNotInstalledCorrectly);
    }
    return true;
}

void WindowPlacement::RestorePosition(QWidget& mainWindow) {
    if (!ReadSettings()) {
        mainWindow.setEnabled(false);
        return;
    }
    if (savedLeft_ == kNoSavedPosition) return;
    mainWindow.move(*ParseInteger(savedLeft_), *ParseInteger(savedTop_));
}

void WindowPlacement::SavePosition(const QWidget& mainWindow) {
    if (!ReadSettings()) return;
    // Both edges in one rewrite: two programs closing at once must never leave the left edge of one
    // beside the top edge of the other.
    const std::string left = std::to_string(mainWindow.x());
    const std::string top = std::to_string(mainWindow.y());
    store_.writeStrings({{kLastLeftPos, left}, {kLastTopPos, top}});
}

}  // namespace veskarin
