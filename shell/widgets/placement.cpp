#include "placement.h"

#include "core/number.h"
#include "shell/text/window_messages.h"

#include <QGuiApplication>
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

Failure WindowPlacement::ReadSettings() {
    // One reading of the file for the whole check: the top and left edges always come from one
    // version of it, however often the other program saves meanwhile.
    const SettingsStore::Snapshot snapshot = store_.read();
    if (store_.openKeyPath() != SettingsStore::kKeyPath && !store_.openKey(snapshot)) {
        return messages::kNotInstalledProperly;
    }
    for (const char* name : {kInstallPath, kLastTopPos, kLastLeftPos}) {
        if (!store_.valueExists(snapshot, name)) return messages::kNotInstalledProperly;
    }
    // A value read is kept even when a later read fails.
    const auto read = [&](const char* name, std::string& target, std::size_t maxLength) {
        const auto text = store_.readString(snapshot, name);
        if (text) target = text->substr(0, maxLength);
        return text.has_value();
    };
    if (!read(kInstallPath, values_.installPath, std::string::npos) ||
        !read(kLastTopPos, values_.lastTopPos, kPositionLength) ||
        !read(kLastLeftPos, values_.lastLeftPos, kPositionLength)) {
        return messages::kNotInstalledCorrectly;
    }
    if (IsNotNumber(values_.lastLeftPos) || IsNotNumber(values_.lastTopPos)) {
        return messages::kNotInstalledCorrectly;
    }
    return std::nullopt;
}

Failure WindowPlacement::RestorePosition(QWidget& window) {
    if (const Failure failure = ReadSettings()) {
        window.setEnabled(false);
        return failure;
    }
    if (values_.lastLeftPos == kNoSavedPosition) return std::nullopt;
    window.move(*ParseInteger(values_.lastLeftPos), *ParseInteger(values_.lastTopPos));
    return std::nullopt;
}

Failure WindowPlacement::SavePosition(const QWidget& window) {
    if (const Failure failure = ReadSettings()) return failure;
    // On Wayland the compositor places the windows and never tells a program where: the position
    // saved on X11 stays as it was.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return std::nullopt;
    // Both edges in one rewrite: two programs closing at once must never leave the left edge of one
    // beside the top edge of the other.
    const std::string left = std::to_string(window.x());
    const std::string top = std::to_string(window.y());
    store_.writeStrings({{kLastLeftPos, left}, {kLastTopPos, top}});
    return std::nullopt;
}

}  // namespace veskarin
