/*
 * Sets up a private folder as a test's surroundings and offers helpers that read and write raw
 * bytes in it by relative name. Construction checks the folder, redirects the settings and state
 * homes into it, makes it current and writes default settings, so a test starts with a usable
 * store. Making code from a key file stands apart from the class: it loads the key, builds an
 * encoder and throws at the first step that fails.
 */
#include "sandbox.h"

#include <QFileInfo>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/encoding.h"
#include "core/key_generation.h"
#include "core/key_table.h"

namespace veskarin::testing {

namespace {

QString ValidFolder(const QTemporaryDir& folder) {
    if (!folder.isValid()) throw std::runtime_error("no temporary folder");
    return folder.path();
}

}  // namespace

// Members are built in declaration order: the folder exists and the old directory is noted before
// anything changes, and an invalid folder throws before either variable is set.
Sandbox::Sandbox()
    : previousDir_(QDir::currentPath()),
      settingsHome_(QDir(ValidFolder(folder_)).filePath(QStringLiteral("config")).toStdString()),
      stateHome_(QDir(folder_.path()).filePath(QStringLiteral("state")).toStdString()) {
    QDir::setCurrent(folder_.path());
    writeSettings();
}

// Runs before the members are destroyed, so the process has left the folder by the time
// QTemporaryDir removes it.
Sandbox::~Sandbox() { QDir::setCurrent(previousDir_); }

QString Sandbox::settingsFile() const { return QString::fromStdString(settingsHome_.settingsFile().string()); }

void Sandbox::writeBytes(const QString& name, std::string_view bytes) const {
    // Creates missing parent folders, so a name such as "a/b.key" works.
    QDir().mkpath(QFileInfo(path(name)).path());
    std::ofstream out(path(name).toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string, so use `exists` to tell the two apart.
std::string Sandbox::readBytes(const QString& name) const {
    std::ifstream in(path(name).toStdString(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void Sandbox::writeSettings(const QString& left, const QString& top) const {
    // The order turns round here: InstalledSettings takes top first. The defaults give
    // "LastTopPos"="0" and "LastLeftPos"="-1", quotes included.
    writeSettingsText(InstalledSettings('"' + top.toStdString() + '"', '"' + left.toStdString() + '"'));
}

void Sandbox::writeSettingsText(std::string_view text) const { settingsHome_.writeSettings(text); }

void Sandbox::removeSettings() const { std::filesystem::remove(settingsHome_.settingsFile()); }

QString Sandbox::makeKey(const QString& name) const {
    writeBytes(name, RenderKeyFile(GenerateKey()));
    return path(name);
}

std::string EncodeWithKeyFile(const QString& keyFile, std::string_view text) {
    const auto key = LoadKeyFile(keyFile.toStdString(), KeyUse::Encoding);
    if (!key) throw std::runtime_error(std::string(key.failure()));
    ColumnStream columns;
    auto encoder = Encoder::For(key.value(), columns);
    if (!encoder) throw std::runtime_error(std::string(encoder.failure()));
    std::string code;
    EncodeText(encoder.value(), text, code);
    return code;
}

}  // namespace veskarin::testing
