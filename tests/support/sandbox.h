#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <string_view>

#include "settings_home.h"

namespace veskarin::testing {

// A temporary folder made the current directory for one test, its "config" folder the settings'
// home, with an installed settings store unless a test writes another, and its "state" folder the
// state home, where no key file is remembered unless a test says so. Restores all three afterwards.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();

    QString path(const QString& name) const { return folder_.filePath(name); }
    std::string nativePath(const QString& name) const { return path(name).toStdString(); }
    QString settingsFile() const;
    // The file that remembers the key file used last.
    std::string lastKeyFile() const { return stateHome_.lastKeyFile().string(); }

    void writeBytes(const QString& name, std::string_view bytes) const;
    std::string readBytes(const QString& name) const;
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }

    // An installed store: InstallPath, LastTopPos, LastLeftPos as given.
    void writeSettings(const QString& left = QStringLiteral("-1"), const QString& top = QStringLiteral("0")) const;
    void writeSettingsText(std::string_view text) const;
    void removeSettings() const;

    // A freshly made key file in the folder; its name.
    QString makeKey(const QString& name = QStringLiteral("test.key")) const;

private:
    QTemporaryDir folder_;
    QString previousDir_;
    SettingsHome settingsHome_;
    StateHome stateHome_;
};

// The code of `text` made with the key file, as the encoder makes it.
std::string EncodeWithKeyFile(const QString& keyFile, std::string_view text);

}  // namespace veskarin::testing
