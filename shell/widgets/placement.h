#pragma once

#include "core/result.h"
#include "settings/settings_store.h"

#include <string>

class QWidget;

namespace veskarin {

// The installation folder and the main window's last position, kept in the settings store. The
// store is also the proof of installation: when it is missing or damaged, each operation returns
// the one sentence to show, and the window that asked shows it and ends with the message.
class WindowPlacement {
public:
    // Opens the key (once), tests that the three values exist, reads them and requires both
    // positions to be integers; all from one reading of the settings file.
    Failure ReadSettings();
    // At start-up: disables the whole window when the settings fail; otherwise places the window
    // at the saved position, unless the saved left edge is "-1" (the window stays centred).
    Failure RestorePosition(QWidget& window);
    // At closing: writes the left edge and the top edge, in one rewrite of the store. A refused write
    // is given up quietly.
    Failure SavePosition(const QWidget& window);

    const std::string& InstallDir() const { return values_.installPath; }
    const std::string& SavedTop() const { return values_.lastTopPos; }
    const std::string& SavedLeft() const { return values_.lastLeftPos; }

private:
    // The three values as last read, the positions cut to their first five characters.
    struct StoredValues {
        std::string installPath;
        std::string lastTopPos;
        std::string lastLeftPos;
    };

    SettingsStore store_;
    StoredValues values_;
};

}  // namespace veskarin
