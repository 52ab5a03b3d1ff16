#include "sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/key_generation.h"

namespace veskarin::testing {

Sandbox::Sandbox() : previousDir_(QDir::currentPath()), previousConfigHome_(qgetenv("XDG_CONFIG_HOME")) {
    if (!folder_.isValid()) throw std::runtime_error("no temporary folder");
    QDir::setCurrent(folder_.path());
    qputenv("XDG_CONFIG_HOME", folder_.filePath(QStringLiteral("config")).toLocal8Bit());
    writeSettings();
}

Sandbox::~Sandbox() {
    QDir::setCurrent(previousDir_);
    qputenv("XDG_CONFIG_HOME", previousConfigHome_);
}

QString Sandbox::settingsFile() const { return path(QStringLiteral("config/veskarin/settings.reg")); }

void Sandbox::writeFile(const QString& name, std::string_view bytes) const {
    QDir().mkpath(QFileInfo(path(name)).path());
    std::ofstream out(path(name).toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Sandbox::readFile(const QString& name) const {
    std::ifstream in(path(name).toStdString(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void Sandbox::writeSettings(const QString& left, const QString& top) const {
    writeSettingsText("[software\\\\veskarin]\n\"InstallPath\"=\"/opt/veskarin/bin\"\n\"LastTopPos\"=\"" +
                      top.toStdString() + "\"\n\"LastLeftPos\"=\"" + left.toStdString() + "\"\n");
}

void Sandbox::writeSettingsText(std::string_view text) const { writeFile(QStringLiteral("config/veskarin/settings.reg"), text); }

void Sandbox::removeSettings() const { QFile::remove(settingsFile()); }

QString Sandbox::makeKey(const QString& name) const {
    writeFile(name, RenderKeyFile(GenerateKey()));
    return path(name);
}

}  // namespace veskarin::testing
