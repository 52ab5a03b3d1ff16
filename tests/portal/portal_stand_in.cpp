// A desktop portal for the file dialog tests, on a private session bus of its own: starts
// dbus-daemon, owns org.freedesktop.portal.Desktop there, prints the bus address on a line of its
// own and serves until its standard input closes (when the test ends, however it ends), then stops
// the bus.
//
// It answers as xdg-desktop-portal does what Qt's xdgdesktopportal platform theme asks: the
// FileChooser's version (3), a setting (not found), and OpenFile and SaveFile with a request handle
// whose Response follows 200 ms later, since Qt listens for it only once the call has returned.
// The test queues the chosen files and reads what was asked through org.veskarin.PortalStandIn.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace {

const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kControlPath = QStringLiteral("/org/veskarin/PortalStandIn");
const QString kControl = QStringLiteral("org.veskarin.PortalStandIn");

class Portal final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString interface = message.interface();
        const QString member = message.member();
        if (interface == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
            versionAnswered_ = connection.send(message.createReply(QVariant::fromValue(QDBusVariant(3u))));
            return versionAnswered_;
        }
        if (interface == QLatin1String("org.freedesktop.portal.Settings")) {
            return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                            QStringLiteral("Requested setting not found")));
        }
        if (interface == QLatin1String("org.freedesktop.portal.FileChooser") &&
            (member == QLatin1String("OpenFile") || member == QLatin1String("SaveFile")) &&
            message.signature() == QLatin1String("ssa{sv}")) {
            return chooseFile(message, connection);
        }
        if (interface == kControl && member == QLatin1String("Answer")) {
            answers_ << message.arguments().value(0).toString();
            return connection.send(message.createReply());
        }
        if (interface == kControl && member == QLatin1String("VersionAnswered")) {
            return connection.send(message.createReply(versionAnswered_));
        }
        if (interface == kControl && member == QLatin1String("Requests")) {
            const bool sent = connection.send(message.createReply(requests_));
            requests_.clear();
            return sent;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    // Logs the call as "SaveFile<tab>folder<tab>name" and answers with the next queued file; an empty
    // answer, or none, cancels.
    bool chooseFile(const QDBusMessage& message, const QDBusConnection& connection) {
        const auto options = qdbus_cast<QVariantMap>(message.arguments().value(2));
        QByteArray folder = options.value(QStringLiteral("current_folder")).toByteArray();
        if (folder.endsWith('\0')) folder.chop(1);
        requests_ << message.member() + QLatin1Char('\t') + QString::fromLocal8Bit(folder) + QLatin1Char('\t') +
                         options.value(QStringLiteral("current_name")).toString();
        const QString handle = kPortalPath + QStringLiteral("/request/stand_in/t%1").arg(++requestCount_);
        const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
        QTimer::singleShot(200, [connection, handle, answer] {
            QDBusMessage response =
                QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"), "Response");
            QVariantMap results;
            if (!answer.isEmpty()) {
                results.insert(QStringLiteral("uris"), QStringList{QUrl::fromLocalFile(answer).toString()});
            }
            response << (answer.isEmpty() ? 1u : 0u) << results;
            QDBusConnection(connection).send(response);
        });
        return connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    }

    QStringList answers_;
    QStringList requests_;
    bool versionAnswered_ = false;
    int requestCount_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QProcess daemon;
    daemon.setStandardErrorFile(QProcess::nullDevice());  // it cannot raise its file limit in a container
    daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000)) {
        std::fprintf(stderr, "portal_stand_in: dbus-daemon did not start\n");
        return 1;
    }
    const QString address = QString::fromUtf8(daemon.readLine().trimmed());
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("portal"));
    Portal portal;
    if (!bus.registerVirtualObject(kPortalPath, &portal) || !bus.registerVirtualObject(kControlPath, &portal) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "portal_stand_in: cannot serve on %s: %s\n", qPrintable(address),
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("%s\n", qPrintable(address));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) QCoreApplication::quit();
    });
    const int status = QCoreApplication::exec();
    daemon.terminate();
    daemon.waitForFinished();
    return status;
}
