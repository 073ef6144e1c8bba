#include "platform/inputmethod/UnixBackends.h"

#include "DaemonAddress.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// IBus with Mozc through the IBus daemon's own bus. IBus has one engine for the whole desktop
// and Mozc keeps its input mode across engine switches, so whatever this program changes for
// the hiragana field it puts back when the field loses the focus. Every call is bounded and a
// daemon that does not answer is left alone without a word.
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

const QString ibusService = u"org.freedesktop.IBus"_s;
const QString ibusPath = u"/org/freedesktop/IBus"_s;
const QString ibusInterface = u"org.freedesktop.IBus"_s;
const QString engineInterface = u"org.freedesktop.IBus.Engine"_s;
const QString mozcEngine = u"mozc-jp"_s;
const QString hiraganaMode = u"InputMode.Hiragana"_s;
const QString directMode = u"InputMode.Direct"_s;

// The longest the window keeps the keys typed into the field back while Mozc gets ready, so
// that the first of them already reach Mozc in hiragana.
constexpr auto holdLimit = 1s;
constexpr int replyTimeoutMs = 1000;
// Mozc's engine process starts with the first switch to it, which on a busy machine can take
// longer than the window waits; the switch then completes in the background and is still
// undone.
constexpr int engineStartTimeoutMs = 5000;
// Mozc announces a mode it has taken just after its answer to the request, as a rule within
// milliseconds. Mozc 2.29 (Debian 13) answers a request for direct input and takes no notice of
// it, from the desktop's menu just as from here; the only other way to turn its conversion off
// is its key.
constexpr auto modeAnnouncementLimit = 500ms;
// Zenkaku_Hankaku, which turns conversion on and off in Mozc's default key map, with its evdev
// key code; IBus marks a key's release with bit 30. Pressed only with Mozc in hiragana.
constexpr uint imeOnOffKey = 0xff2a;
constexpr uint imeOnOffKeyCode = 85;
constexpr uint keyReleased = 1u << 30;

struct EngineInstance {
    QString service;
    QString path;
};

QDBusMessage ibusCall(const QString &method)
{
    return QDBusMessage::createMethodCall(ibusService, ibusPath, ibusInterface, method);
}

class IbusInputMethod final : public QObject, public InputMethod {
    Q_OBJECT

public:
    IbusInputMethod()
        : m_connectionName(u"kanabell-ibus-%1"_s.arg(reinterpret_cast<quintptr>(this)))
    {
        // Listening from the start: Mozc, when it is already the engine, says which mode it is
        // in only when a window's input context gets the focus.
        connectToDaemon();
    }

    ~IbusInputMethod() override
    {
        // At quit the event loop turns no more: the calls that undo the switch are made and
        // waited for here, each within its timeout.
        m_inField = false;
        for (int step = 0; step < 8; ++step) {
            if (m_pending) {
                m_pending->waitForFinished();
                replyArrived(m_callId, m_pending->reply());
            }
            awaitDirectModeAnnouncement();
            advance();
            if (!m_pending && !m_directModeDue)
                break;
        }
        QDBusConnection::disconnectFromBus(m_connectionName);
    }

    Q_DISABLE_COPY_MOVE(IbusInputMethod)

    void switchToHiragana(QWidget *) override
    {
        m_inField = true;
        m_gaveUp = false;
        if (!connectToDaemon())
            return;
        if (!m_pending)
            m_globalEngine.reset(); // asked afresh: the user may have switched meanwhile
        m_holdUntil.setRemainingTime(holdLimit);
        advance();
        holdTypedKeys(true);
        // Mozc, when it was the engine already, announces its mode only once the toolkit has
        // given this window's input context the focus, which happens after this handler.
        QTimer::singleShot(0, this, [this] { holdTypedKeys(false); });
    }

    void fieldLostFocus() override
    {
        m_inField = false;
        advance();
    }

private Q_SLOTS:
    void propertiesAnnounced(const QDBusMessage &signal)
    {
        if (signal.arguments().size() != 1)
            return;
        const QString mode = ibusCheckedInputMode(signal.arguments().constFirst());
        if (mode.isEmpty())
            return; // another engine's properties, or another property of Mozc
        m_mozc = EngineInstance{signal.service(), signal.path()};
        m_mode = mode;
        m_switchAnnouncementDue = false;
        advance();
    }

    void globalEngineChanged(const QString &engine)
    {
        m_globalEngine = engine;
        advance();
    }

private:
    bool connectToDaemon()
    {
        if (QDBusConnection(m_connectionName).isConnected())
            return true;
        // A daemon started afresh knows nothing of what an earlier one was told.
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_pending.reset();
        m_globalEngine.reset();
        m_mozc.reset();
        m_mode.clear();
        m_engineToRestore.reset();
        m_modeToRestore.reset();
        m_directModeDue.reset();

        const QString address = ibusDaemonAddress();
        if (address.isEmpty())
            return false;
        QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
        if (!bus.isConnected()) {
            QDBusConnection::disconnectFromBus(m_connectionName);
            return false;
        }
        // The daemon passes on what each engine announces; sender and path name the engine.
        for (const QString &announcement : {u"RegisterProperties"_s, u"UpdateProperty"_s})
            bus.connect(QString(), QString(), engineInterface, announcement, this,
                        SLOT(propertiesAnnounced(QDBusMessage)));
        bus.connect(ibusService, ibusPath, ibusInterface, u"GlobalEngineChanged"_s, this,
                    SLOT(globalEngineChanged(QString)));
        return true;
    }

    // Takes the next step towards what the focus asks for: Mozc in hiragana while the field has
    // it, and back to what was there before once it has gone. One call at a time, so that the
    // daemon sees the steps in order.
    void advance()
    {
        if (!m_pending && !directModeStillDue()) {
            if (m_inField)
                stepIntoField();
            else
                stepBack();
        }
        if (m_holdLoop && !holdNeeded(m_holdInsideFocusHandler))
            m_holdLoop->quit();
    }

    void stepIntoField()
    {
        if (m_gaveUp)
            return;
        if (!m_globalEngine) {
            askGlobalEngine();
        } else if (*m_globalEngine != mozcEngine) {
            if (m_engineToRestore) {
                // Switched away again while the field had the focus: the user's choice.
                m_gaveUp = true;
                return;
            }
            switchEngine();
        } else if (!m_mode.isEmpty() && m_mode != hiraganaMode && !m_modeToRestore) {
            switchMode();
        }
        // Otherwise Mozc is in hiragana, or the user chose another mode after the switch, or
        // Mozc has yet to announce its mode.
    }

    void askGlobalEngine()
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            ibusService, ibusPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        get << ibusInterface << u"GlobalEngine"_s;
        call(get, replyTimeoutMs, [this](const QDBusMessage &reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
                const QString engine = ibusEngineName(reply.arguments().constFirst());
                if (!engine.isEmpty())
                    m_globalEngine = engine;
            } else if (reply.errorName() == u"org.freedesktop.DBus.Error.Failed") {
                m_globalEngine = QString(); // a daemon that has not chosen an engine yet
            }
            if (!m_globalEngine)
                m_gaveUp = true;
        });
    }

    void switchEngine()
    {
        m_engineToRestore = *m_globalEngine;
        // The engine that takes over is a new instance, which announces itself.
        m_mozc.reset();
        m_mode.clear();
        m_switchAnnouncementDue = true;
        QDBusMessage set = ibusCall(u"SetGlobalEngine"_s);
        set << mozcEngine;
        call(set, engineStartTimeoutMs, [this](const QDBusMessage &reply) {
            if (reply.type() == QDBusMessage::ReplyMessage) {
                m_globalEngine = mozcEngine;
                return;
            }
            // No Mozc here, or the daemon did not answer: nothing to undo later.
            m_engineToRestore.reset();
            m_switchAnnouncementDue = false;
            m_gaveUp = true;
        });
    }

    void switchMode()
    {
        m_modeToRestore = m_mode;
        call(activateMode(hiraganaMode), replyTimeoutMs, [this](const QDBusMessage &reply) {
            if (reply.type() == QDBusMessage::ReplyMessage) {
                m_mode = hiraganaMode; // announced too, maybe after this reply
                return;
            }
            m_modeToRestore.reset();
            m_gaveUp = true;
        });
    }

    // Undoes this program's changes, the mode first while Mozc is still the engine; a mode or
    // engine the user chose after the switch is theirs and stays.
    void stepBack()
    {
        const bool mozcIsEngine = m_globalEngine == mozcEngine && m_mozc;
        if (m_modeToRestore) {
            const QString mode = *std::exchange(m_modeToRestore, std::nullopt);
            if (mozcIsEngine && m_mode == hiraganaMode) {
                call(activateMode(mode), replyTimeoutMs, [this, mode](const QDBusMessage &reply) {
                    if (reply.type() != QDBusMessage::ReplyMessage || m_mode == mode)
                        return;
                    if (mode != directMode) {
                        m_mode = mode; // announced too, maybe after this reply
                        return;
                    }
                    m_directModeDue.emplace(modeAnnouncementLimit);
                    QTimer::singleShot(modeAnnouncementLimit, this, [this] { advance(); });
                });
                return;
            }
        }
        if (m_engineToRestore) {
            const QString engine = *std::exchange(m_engineToRestore, std::nullopt);
            // A daemon that had no engine before cannot be told to have none again.
            if (m_globalEngine == mozcEngine && !engine.isEmpty()) {
                QDBusMessage set = ibusCall(u"SetGlobalEngine"_s);
                set << engine;
                call(set, replyTimeoutMs, [this, engine](const QDBusMessage &reply) {
                    if (reply.type() == QDBusMessage::ReplyMessage)
                        m_globalEngine = engine;
                });
            }
        }
    }

    // Whether Mozc may yet announce the direct input asked for. Once the time for it is over
    // with Mozc still in hiragana, the key that turns its conversion off is pressed instead.
    bool directModeStillDue()
    {
        if (!m_directModeDue)
            return false;
        if (m_inField && m_mode == hiraganaMode) {
            // Back in the field before it was decided: still to be put back on leaving.
            m_directModeDue.reset();
            m_modeToRestore = directMode;
            return false;
        }
        if (m_mode != hiraganaMode || !m_mozc || m_globalEngine != mozcEngine) {
            m_directModeDue.reset(); // taken, or the user chose, or Mozc is gone
            return false;
        }
        if (!m_directModeDue->hasExpired())
            return true;
        m_directModeDue.reset();
        pressImeOnOffKey();
        return true;
    }

    // At quit the event loop turns no more; Mozc's announcement is waited for here.
    void awaitDirectModeAnnouncement()
    {
        while (m_directModeDue && !m_directModeDue->hasExpired() && m_mode == hiraganaMode) {
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
            QThread::msleep(5);
        }
    }

    void pressImeOnOffKey()
    {
        call(keyEvent(0), replyTimeoutMs, [this](const QDBusMessage &reply) {
            if (reply.type() == QDBusMessage::ReplyMessage)
                call(keyEvent(keyReleased), replyTimeoutMs, [](const QDBusMessage &) {});
        });
    }

    // A call to the Mozc instance that announced itself last.
    QDBusMessage mozcCall(const QString &method) const
    {
        return QDBusMessage::createMethodCall(m_mozc->service, m_mozc->path, engineInterface,
                                              method);
    }

    QDBusMessage keyEvent(uint state) const
    {
        QDBusMessage key = mozcCall(u"ProcessKeyEvent"_s);
        key << imeOnOffKey << imeOnOffKeyCode << state;
        return key;
    }

    QDBusMessage activateMode(const QString &mode) const
    {
        QDBusMessage activate = mozcCall(u"PropertyActivate"_s);
        activate << mode << 1u; // 1: the radio item is checked
        return activate;
    }

    void call(const QDBusMessage &message, int timeoutMs,
              std::function<void(const QDBusMessage &)> handler)
    {
        const QDBusConnection bus(m_connectionName);
        m_pending = bus.asyncCall(message, timeoutMs);
        m_handler = std::move(handler);
        const quint64 id = ++m_callId;
        auto *watcher = new QDBusPendingCallWatcher(*m_pending, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, id](QDBusPendingCallWatcher *finished) {
                    finished->deleteLater();
                    if (replyArrived(id, finished->reply()))
                        advance();
                });
    }

    // Hands a reply to its handler unless the call was dropped or already seen to; tells
    // whether it did.
    bool replyArrived(quint64 id, const QDBusMessage &reply)
    {
        if (!m_pending || id != m_callId)
            return false;
        m_pending.reset();
        std::exchange(m_handler, nullptr)(reply);
        return true;
    }

    // Keeps the keys typed into the field waiting, while answers still come, until Mozc is in
    // hiragana. Inside the focus handler only what can arrive before this window's input
    // context has the focus is worth waiting for.
    void holdTypedKeys(bool insideFocusHandler)
    {
        if (m_holdLoop || !holdNeeded(insideFocusHandler))
            return;
        QEventLoop loop;
        QTimer::singleShot(
            std::chrono::ceil<std::chrono::milliseconds>(m_holdUntil.remainingTimeAsDuration()),
            &loop, &QEventLoop::quit);
        m_holdLoop = &loop;
        m_holdInsideFocusHandler = insideFocusHandler;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_holdLoop = nullptr;
    }

    bool holdNeeded(bool insideFocusHandler) const
    {
        if (!m_inField || m_gaveUp || m_holdUntil.hasExpired())
            return false;
        if (!m_pending && m_globalEngine == mozcEngine && m_mode == hiraganaMode)
            return false; // ready
        if (!m_pending && m_modeToRestore && m_mode != hiraganaMode)
            return false; // the user has chosen another mode already
        return !insideFocusHandler || m_pending || m_switchAnnouncementDue;
    }

    const QString m_connectionName;

    bool m_inField = false;
    bool m_gaveUp = false; // for this focus: no IBus answer, no Mozc, or the user took over

    // What the daemon and Mozc last said.
    std::optional<QString> m_globalEngine; // empty: none chosen yet
    std::optional<EngineInstance> m_mozc;
    QString m_mode;
    bool m_switchAnnouncementDue = false;

    // What this program changed, and what was there before.
    std::optional<QString> m_engineToRestore;
    std::optional<QString> m_modeToRestore;
    std::optional<QDeadlineTimer> m_directModeDue; // until when Mozc may announce direct input

    std::optional<QDBusPendingCall> m_pending;
    std::function<void(const QDBusMessage &)> m_handler;
    quint64 m_callId = 0;

    QDeadlineTimer m_holdUntil;
    QEventLoop *m_holdLoop = nullptr;
    bool m_holdInsideFocusHandler = false;
};

} // namespace

std::unique_ptr<InputMethod> createIbusInputMethod()
{
    return std::make_unique<IbusInputMethod>();
}

#include "IbusInputMethod.moc"
