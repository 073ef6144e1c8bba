#include "ToolkitInputContext.h"

#include <QDBusObjectPath>

using namespace Qt::StringLiterals;

namespace ToolkitInputContext {

namespace {

const QString ibusService = u"org.freedesktop.IBus"_s;

} // namespace

QDBusConnection connection()
{
    return QDBusConnection(u"QIBusProxy"_s); // the name Qt gives it
}

QString focusedPath()
{
    const QDBusConnection bus = connection();
    if (!bus.isConnected())
        return {};
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(ibusService, u"/org/freedesktop/IBus"_s,
                                                ibusService, u"CurrentInputContext"_s),
                 QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusObjectPath>().path();
}

QDBusMessage call(const QString &path, const QString &method)
{
    return QDBusMessage::createMethodCall(ibusService, path, u"org.freedesktop.IBus.InputContext"_s,
                                          method);
}

} // namespace ToolkitInputContext
