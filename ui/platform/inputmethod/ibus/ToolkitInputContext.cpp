/*
 * Names Qt's connection to the IBus daemon and builds the messages for it; sending them, and how
 * to wait for the reply, is left to the caller.
 */
#include "ToolkitInputContext.h"

using namespace Qt::StringLiterals;

namespace ToolkitInputContext {

namespace {

const QString ibusService = u"org.freedesktop.IBus"_s;

} // namespace

QDBusConnection connection()
{
    // This looks up a connection by name and opens none, so callers may get one that is not
    // connected.
    return QDBusConnection(u"QIBusProxy"_s); // the name Qt gives it
}

QDBusMessage focusedContextRequest()
{
    return QDBusMessage::createMethodCall(ibusService, u"/org/freedesktop/IBus"_s, ibusService,
                                          u"CurrentInputContext"_s);
}

QDBusMessage call(const QString &path, const QString &method)
{
    return QDBusMessage::createMethodCall(ibusService, path, u"org.freedesktop.IBus.InputContext"_s,
                                          method);
}

} // namespace ToolkitInputContext
