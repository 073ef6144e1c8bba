#include "DaemonAddress.h"

#include <QDBusConnection>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// ibus/bus/<machine id>-<host>-<display number>, as the daemon names it.
QString addressFileName()
{
    if (qEnvironmentVariableIsSet("IBUS_ADDRESS_FILE"))
        return qEnvironmentVariable("IBUS_ADDRESS_FILE");

    QString host = u"unix"_s;
    QString display;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    } else {
        // [host]:number[.screen]
        const QString x11Display = qEnvironmentVariable("DISPLAY");
        const qsizetype colon = x11Display.indexOf(u':');
        if (colon > 0)
            host = x11Display.left(colon);
        display = x11Display.mid(colon + 1).section(u'.', 0, 0);
    }
    if (display.isEmpty())
        display = u"0"_s;
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + u"/ibus/bus/"_s +
           QString::fromLatin1(QDBusConnection::localMachineId()) + u'-' + host + u'-' + display;
}

} // namespace

QString ibusDaemonAddress()
{
    QFile file(addressFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString address;
    qint64 daemonId = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("IBUS_ADDRESS="))
            address = QString::fromUtf8(line.mid(13));
        else if (line.startsWith("IBUS_DAEMON_PID="))
            daemonId = line.mid(16).toLongLong();
    }
    // A file left behind by a daemon that has ended, or one of another user (kill answers EPERM):
    // either way nobody here would answer.
    if (address.isEmpty() || daemonId <= 0 || ::kill(static_cast<pid_t>(daemonId), 0) != 0)
        return {};
    return address;
}
