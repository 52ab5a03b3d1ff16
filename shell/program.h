#pragma once

namespace veskarin {

class MainWindow;

// What both programs do around their windows: name the application and give it its icon, and run
// the message loop until the main window closes (not merely the last window).
void SetUpApplication(const char* programName);
// Shows the main window and runs the message loop, unless a quick run during start-up has already
// ended the program.
int RunMessageLoop(MainWindow& mainWindow);

}  // namespace veskarin
