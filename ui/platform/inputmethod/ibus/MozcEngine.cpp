/*
 * Remembers the bus address and mode of the engine instance that last announced an input mode, and
 * builds the D-Bus messages that change the mode; sending them is the caller's part. The address
 * comes from takeAnnouncement(), so one announcement must have been accepted before a message can
 * be built. A separate deadline bounds the wait for direct input to be announced.
 */
#include "MozcEngine.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const QString engineInterface = u"org.freedesktop.IBus.Engine"_s;

// Zenkaku_Hankaku, which turns conversion on and off in Mozc's default key map, with its evdev
// key code; IBus marks a key's release with bit 30.
constexpr uint onOffKeySym = 0xff2a;
constexpr uint onOffKeyCode = 85;
constexpr uint keyReleased = 1u << 30;

} // namespace

const QString MozcEngine::name = u"mozc-jp"_s;
const QString MozcEngine::hiraganaMode = u"InputMode.Hiragana"_s;
const QString MozcEngine::directMode = u"InputMode.Direct"_s;

bool MozcEngine::takeAnnouncement(const QDBusMessage &announcement)
{
    if (announcement.arguments().size() != 1)
        return false;
    const QString mode = ibusCheckedInputMode(announcement.arguments().constFirst());
    if (mode.isEmpty())
        return false; // another engine's properties, or another property of Mozc
    // The sender and object path of the announcement become the destination of later calls, so a
    // new instance replaces the old one by announcing itself.
    m_instance = Instance{announcement.service(), announcement.path()};
    m_mode = mode;
    return true;
}

void MozcEngine::forget()
{
    m_instance.reset();
    m_mode.clear();
}

QDBusMessage MozcEngine::call(const QString &method) const
{
    // Precondition: isKnown() is true, as the instance is read without a check.
    return QDBusMessage::createMethodCall(m_instance->service, m_instance->path, engineInterface,
                                          method);
}

QDBusMessage MozcEngine::activateMode(const QString &mode) const
{
    QDBusMessage activate = call(u"PropertyActivate"_s);
    activate << mode << 1u; // 1: the radio item is checked
    return activate;
}

QDBusMessage MozcEngine::onOffKey(bool released) const
{
    QDBusMessage key = call(u"ProcessKeyEvent"_s);
    // A full key stroke takes two messages, one with state 0 and one with bit 30 set.
    key << onOffKeySym << onOffKeyCode << (released ? keyReleased : 0u);
    return key;
}

void MozcEngine::awaitDirectMode()
{
    // Calling this again during a wait starts the time afresh.
    m_directModeDue.emplace(directModeAnnouncementLimit);
}

bool MozcEngine::directModeOverdue() const
{
    return m_directModeDue && m_directModeDue->hasExpired();
}

void MozcEngine::waitForDirectModeAnnouncement(QObject *receiver) const
{
    // The conditions are read anew each round, because the calls delivered below may change the
    // mode or end the wait. The calling thread is blocked meanwhile.
    while (m_directModeDue && !m_directModeDue->hasExpired() && m_mode == hiraganaMode) {
        QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
        QThread::msleep(5);
    }
}
