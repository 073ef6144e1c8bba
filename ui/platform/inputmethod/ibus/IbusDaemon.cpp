/*
 * Keeps one named D-Bus connection to the IBus daemon and a single slot for the call under way.
 * After connectAfresh() has succeeded, call() fills the slot, and replyArrived() empties it and
 * runs the handler, reached from the watcher in the event loop or from finishPendingCall(),
 * whichever is first. What engines and the daemon announce on the bus arrives in the slots below
 * and goes out again as Qt signals.
 */
#include "IbusDaemon.h"

#include "DaemonAddress.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString ibusService = u"org.freedesktop.IBus"_s;
const QString ibusPath = u"/org/freedesktop/IBus"_s;
const QString ibusInterface = u"org.freedesktop.IBus"_s;
const QString engineInterface = u"org.freedesktop.IBus.Engine"_s;

QDBusMessage ibusCall(const QString &method)
{
    return QDBusMessage::createMethodCall(ibusService, ibusPath, ibusInterface, method);
}

} // namespace

// Qt looks connections up by name across the whole process; the object's address in the name keeps
// two instances apart.
IbusDaemon::IbusDaemon(QObject *parent)
    : QObject(parent)
    , m_connectionName(u"kanabell-ibus-%1"_s.arg(reinterpret_cast<quintptr>(this)))
{}

IbusDaemon::~IbusDaemon()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool IbusDaemon::isConnected() const
{
    return QDBusConnection(m_connectionName).isConnected();
}

bool IbusDaemon::connectAfresh()
{
    // Qt hands back the existing connection for a name still in use, so without this the new
    // address would be ignored.
    QDBusConnection::disconnectFromBus(m_connectionName);
    // With the slot empty, a late reply to the earlier call is ignored and its handler does not
    // run.
    m_pending.reset();

    const QString address = ibusDaemonAddress();
    if (address.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(m_connectionName);
        return false;
    }
    // The daemon passes on what each engine announces.
    for (const QString &announcement : {u"RegisterProperties"_s, u"UpdateProperty"_s})
        bus.connect(QString(), QString(), engineInterface, announcement, this,
                    SLOT(engineAnnounced(QDBusMessage)));
    bus.connect(ibusService, ibusPath, ibusInterface, u"GlobalEngineChanged"_s, this,
                SLOT(engineChanged(QString)));
    // Said by the D-Bus library itself when the daemon's end of the connection closes.
    bus.connect(QString(), u"/org/freedesktop/DBus/Local"_s, u"org.freedesktop.DBus.Local"_s,
                u"Disconnected"_s, this, SLOT(disconnected()));
    return true;
}

void IbusDaemon::call(const QDBusMessage &message, int timeoutMs, ReplyHandler handler)
{
    const QDBusConnection bus(m_connectionName);
    m_pending = bus.asyncCall(message, timeoutMs);
    m_handler = std::move(handler);
    // Tells this call from later ones: if call 4's watcher finishes once call 5 is under way, 4
    // does not match m_callId and the reply is dropped.
    const quint64 id = ++m_callId;
    auto *watcher = new QDBusPendingCallWatcher(*m_pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                if (replyArrived(id, finished->reply()))
                    Q_EMIT replyHandled();
            });
}

void IbusDaemon::finishPendingCall()
{
    if (!m_pending)
        return;
    m_pending->waitForFinished();
    // replyHandled() is not emitted on this path, so the caller takes the next step itself.
    replyArrived(m_callId, m_pending->reply());
}

// Hands a reply to its handler unless the call was dropped or already seen to; tells whether it
// did.
bool IbusDaemon::replyArrived(quint64 id, const QDBusMessage &reply)
{
    if (!m_pending || id != m_callId)
        return false;
    // Emptied before the handler runs, because a handler may itself use call(); clearing
    // afterwards would drop that new call and its handler.
    m_pending.reset();
    std::exchange(m_handler, nullptr)(reply);
    return true;
}

QDBusMessage IbusDaemon::globalEngineRequest()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        ibusService, ibusPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << ibusInterface << u"GlobalEngine"_s;
    return get;
}

QDBusMessage IbusDaemon::setGlobalEngineRequest(const QString &engine)
{
    QDBusMessage set = ibusCall(u"SetGlobalEngine"_s);
    set << engine;
    return set;
}

void IbusDaemon::engineAnnounced(const QDBusMessage &announcement)
{
    Q_EMIT propertiesAnnounced(announcement);
}

void IbusDaemon::engineChanged(const QString &engine)
{
    Q_EMIT globalEngineChanged(engine);
}

void IbusDaemon::disconnected()
{
    Q_EMIT connectionLost();
}
