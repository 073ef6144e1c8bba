/*
 * An event filter on one field takes key presses out of Qt's delivery and queues clones of them
 * until the use callback tells who should have them. recheck() acts on that answer: it leaves the
 * keys waiting, hands them to the field, or has them sent over D-Bus, asking the daemon for the
 * context path first when none is stored. Replies arrive through the event loop, and a key the
 * reply does not report as taken goes back to the field. Whoever changes what the callback answers
 * calls recheck(); otherwise the next queued key or the timer brings it about.
 */
#include "KeyReplay.h"

#include "ToolkitInputContext.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A key Mozc in hiragana always takes: a printable ASCII keysym (their keysyms are their codes)
// without Ctrl, Alt or Meta. Keys made up inside the program carry no keysym and are left alone.
bool mozcTakes(const QKeyEvent &key)
{
    // Both bounds are exclusive: '!' (0x21) to '~' (0x7e) pass, the space (0x20) does not. Shift
    // is not among the commands, so a capital 'A' (0x41) passes too.
    const quint32 keysym = key.nativeVirtualKey();
    constexpr auto commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return keysym > 0x20 && keysym < 0x7f && !(key.modifiers() & commands);
}

// A scan code of 38 is thus sent as 30.
constexpr quint32 x11KeycodeOffset = 8; // IBus counts keys as the kernel does

} // namespace

KeyReplay::KeyReplay(std::function<Use()> use, std::chrono::milliseconds waitLimit, QObject *parent)
    : QObject(parent)
    , m_use(std::move(use))
    , m_waitLimit(waitLimit)
{}

KeyReplay::~KeyReplay() = default;

void KeyReplay::watch(QWidget *field)
{
    if (m_field == field)
        return;
    // The pointer clears itself when the field is destroyed, so a field that is gone is not
    // touched here.
    if (m_field)
        m_field->removeEventFilter(this);
    m_field = field;
    m_field->installEventFilter(this);
}

bool KeyReplay::eventFilter(QObject *watched, QEvent *event)
{
    // A key given back by giveToField() passes through this filter again; without m_giving it
    // would be queued once more and never arrive.
    if (watched != m_field || event->type() != QEvent::KeyPress || m_giving)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    // Behind keys still waiting, every key waits its turn.
    if (m_waiting.empty() && (!mozcTakes(key) || m_use() == Use::Field))
        return false;
    // Qt's event lives only for this delivery, so a clone is kept; it is shared because the reply
    // handler in sendWaiting() holds it too.
    m_waiting.push_back(std::shared_ptr<QKeyEvent>(key.clone()));
    // Only the first key of a queue starts the timer. The timer merely asks m_use() again: the
    // keys move on if the answer is no longer Wait.
    if (m_waiting.size() == 1)
        QTimer::singleShot(m_waitLimit, this, &KeyReplay::recheck);
    recheck();
    return true;
}

void KeyReplay::recheck()
{
    if (m_waiting.empty())
        return;
    switch (m_use()) {
    case Use::Wait:
        return;
    case Use::Mozc:
        // A stored but empty path also counts as an answer: sendWaiting() then gives the keys to
        // the field.
        if (m_contextPath)
            sendWaiting();
        else
            askContext();
        return;
    case Use::Field:
        while (!m_waiting.empty()) {
            // Taken off the queue before delivery, since the field's handling may lead back into
            // recheck(), which must not find the same key again.
            const std::shared_ptr<QKeyEvent> key = std::move(m_waiting.front());
            m_waiting.pop_front();
            giveToField(*key);
        }
        return;
    }
}

void KeyReplay::askContext()
{
    // One request serves the whole queue: keys that come while it is under way are sent by its
    // reply handler.
    if (m_asking)
        return;
    m_asking = true;
    QDBusConnection bus = ToolkitInputContext::connection();
    auto *current = new QDBusPendingCallWatcher(
        bus.asyncCall(ToolkitInputContext::focusedContextRequest(), ToolkitInputContext::timeoutMs),
        this);
    connect(current, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                m_asking = false;
                const QDBusMessage reply = call->reply();
                // Empty rather than unset, so that a failed request is not repeated for each key
                // until forgetContext() is called.
                m_contextPath = QString(); // none: the keys go to the field
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    m_contextPath = reply.arguments().constFirst().value<QDBusObjectPath>().path();
                sendWaiting();
            });
}

void KeyReplay::sendWaiting()
{
    while (!m_waiting.empty()) {
        const std::shared_ptr<QKeyEvent> key = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!m_contextPath || m_contextPath->isEmpty()) {
            giveToField(*key);
            continue;
        }
        QDBusMessage process = ToolkitInputContext::call(*m_contextPath, u"ProcessKeyEvent"_s);
        process << key->nativeVirtualKey() << key->nativeScanCode() - x11KeycodeOffset
                << key->nativeModifiers();
        // Sent one after another on Qt's connection, the keys reach Mozc in their order.
        auto *sent = new QDBusPendingCallWatcher(
            ToolkitInputContext::connection().asyncCall(process, ToolkitInputContext::timeoutMs),
            this);
        connect(sent, &QDBusPendingCallWatcher::finished, this,
                [this, key](QDBusPendingCallWatcher *call) {
                    call->deleteLater();
                    const QDBusMessage reply = call->reply();
                    // An error, a timeout or a reply without arguments counts as not taken, so the
                    // key is not lost: value(0) of an empty list is an invalid variant, which
                    // reads as false.
                    const bool taken = reply.type() == QDBusMessage::ReplyMessage &&
                                       reply.arguments().value(0).toBool();
                    if (!taken)
                        giveToField(*key);
                });
    }
}

void KeyReplay::giveToField(const QKeyEvent &key)
{
    if (!m_field)
        return;
    // sendEvent() needs an event it may change and does not take ownership of it.
    std::unique_ptr<QKeyEvent> copy(key.clone());
    m_giving = true;
    QCoreApplication::sendEvent(m_field, copy.get());
    m_giving = false;
}
