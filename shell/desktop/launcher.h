#pragma once

#include <QString>

// Handing addresses and programs to the desktop, and the switch between the two programs.
namespace veskarin {

inline constexpr char kEncoderProgramName[] = "glyphseal";
inline constexpr char kDecoderProgramName[] = "glyphopen";

// An address with a scheme ("https:", "mailto:") opens in the desktop's browser or mail program; a
// path starts that program. Whether it worked is not reported.
void LaunchFile(const QString& target);

// The other program's file in the installation folder.
QString OtherProgramPath(const QString& installFolder, const QString& programName);

// Starts the other program from the installation folder. With no installation folder known it
// starts nothing: a bare name would be looked for on PATH or in the current folder, neither of which
// the user chose.
void SwitchToProgram(const QString& installFolder, const QString& programName);

}  // namespace veskarin
