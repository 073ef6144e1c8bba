#include "ToolkitInputContext.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

#include <utility>

using namespace Qt::StringLiterals;

namespace ToolkitInputContext {

namespace {

const QString ibusService = u"org.freedesktop.IBus"_s;

} // namespace

QDBusConnection connection()
{
    return QDBusConnection(u"QIBusProxy"_s); // the name Qt gives it
}

void askFocusedContext(QObject *receiver, std::function<void(const QString &path)> handler)
{
    const QDBusMessage request = QDBusMessage::createMethodCall(
        ibusService, u"/org/freedesktop/IBus"_s, ibusService, u"CurrentInputContext"_s);
    auto *current =
        new QDBusPendingCallWatcher(connection().asyncCall(request, timeoutMs), receiver);
    QObject::connect(current, &QDBusPendingCallWatcher::finished, receiver,
                     [handler = std::move(handler)](QDBusPendingCallWatcher *call) {
                         call->deleteLater();
                         const QDBusMessage reply = call->reply();
                         QString path;
                         if (reply.type() == QDBusMessage::ReplyMessage &&
                             !reply.arguments().isEmpty())
                             path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
                         handler(path);
                     });
}

QDBusMessage call(const QString &path, const QString &method)
{
    return QDBusMessage::createMethodCall(ibusService, path, u"org.freedesktop.IBus.InputContext"_s,
                                          method);
}

} // namespace ToolkitInputContext
