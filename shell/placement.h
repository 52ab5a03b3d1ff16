#pragma once

#include "settings_store.h"

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace veskarin {

// The installation folder and the main window's last position, kept in the settings store. The
// store is also the proof of installation: when it is missing or damaged, the reader shows one
// sentence, sets the flag that makes closing the message window end the program, and the main
// window is disabled.
class WindowPlacement {
public:
    WindowPlacement(std::function<void(std::string_view)> showError, bool& closeOnMessageClose);

    // Opens the key (once), tests that the three values exist, reads them and requires both
    // positions to be integers; all from one reading of the settings file.
    bool ReadSettings();
    // At start-up: disables the whole main window when the settings fail; otherwise places the
    // window at the saved position, unless the saved left edge is "-1" (the window stays centred).
    void RestorePosition(QWidget& mainWindow);
    // At closing: writes the left edge and the top edge, in one rewrite of the store. A refused write
    // is given up quietly.
    void SavePosition(const QWidget& mainWindow);

    const std::string& InstallDir() const { return installDir_; }
    const std::string& SavedTop() const { return savedTop_; }
    const std::string& SavedLeft() const { return savedLeft_; }

private:
    bool fail(std::string_view sentence);

    std::function<void(std::string_view)> showError_;
    bool& closeOnMessageClose_;
    SettingsStore store_;
    std::string installDir_;
    std::string savedTop_;
    std::string savedLeft_;
};

}  // namespace veskarin
