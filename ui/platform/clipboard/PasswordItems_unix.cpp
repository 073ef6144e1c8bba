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
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage add = QDBusMessage::createMethodCall(
        gpasteService, QStringLiteral("/org/gnome/GPaste"), QStringLiteral("org.gnome.GPaste2"),
        QStringLiteral("AddPassword"));
    // Only a running daemon: the bus answers at once that none has the name, where asking it to
    // start one would start GPaste for a user who does not run it.
    add.setAutoStartService(false);
    const QString handed = asGpasteReadsIt(text);
    add << itemName << handed;
    if (bus.call(add, QDBus::Block, replyTimeoutMs).type() != QDBusMessage::ReplyMessage)
        return false;
    // GPaste takes the clipboard before it answers; it may have refused the item all the same.
    return asGpasteReadsIt(QGuiApplication::clipboard()->text()) == handed;
}
