#include "SessionBus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The per-user bus the D-Bus library itself looks for when no address is given.
bool userBusRuns()
{
    const QByteArray runtimeDirectory = qgetenv("XDG_RUNTIME_DIR");
    if (runtimeDirectory.isEmpty())
        return false;
    const QByteArray socket = QByteArray(runtimeDirectory).append("/bus");
    struct stat status {};
    return ::stat(socket.constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == ::getuid();
}

} // namespace

void startNoSessionBusOfOurOwn()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || userBusRuns())
        return;
    // An address no transport accepts: connecting fails at once, and nothing is launched.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
