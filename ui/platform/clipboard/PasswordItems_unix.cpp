#include "PasswordItems.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

const QString gpasteService = QStringLiteral("org.gnome.GPaste");
// The one item Kanabell keeps there: each copy replaces the one before.
const QString itemName = QStringLiteral("Kanabell");
// A manager that does not answer within this is left alone and the copy made as usual.
constexpr int replyTimeoutMs = 1000;

bool answered(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool gpasteRuns(const QDBusConnection &bus)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << gpasteService;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, replyTimeoutMs);
    return answered(reply) && reply.arguments().value(0).toBool();
}

// GPaste's toolkit reads a text back with its line breaks as LF, and GPaste records a text it
// reads back that differs from what it was given: an entry is handed over in that form, which
// is also the one GPaste's toolkit offers to other programs.
QString asGpasteReadsIt(QString text)
{
    return text.replace(u"\r\n"_s, u"\n"_s);
}

} // namespace

bool handedToPasswordAwareManager(const QString &text)
{
    // Only the running daemon: asking the bus to start one would start GPaste for a user who
    // does not run it.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !gpasteRuns(bus))
        return false;
    QDBusMessage add = QDBusMessage::createMethodCall(
        gpasteService, QStringLiteral("/org/gnome/GPaste"), QStringLiteral("org.gnome.GPaste2"),
        QStringLiteral("AddPassword"));
    add.setAutoStartService(false);
    const QString handed = asGpasteReadsIt(text);
    add << itemName << handed;
    if (!answered(bus.call(add, QDBus::Block, replyTimeoutMs)))
        return false;
    // GPaste takes the clipboard before it answers; it may have refused the item all the same.
    return asGpasteReadsIt(QGuiApplication::clipboard()->text()) == handed;
}
