#include "platform/inputmethod/PendingComposition.h"
#include "platform/inputmethod/UnixBackends.h"

#include "DeliveryInputContext.h"
#include "IbusDaemon.h"
#include "KeyHold.h"
#include "Messages.h"
#include "MozcEngine.h"
#include "WaylandCaret.h"

#include <private/qguiapplication_p.h>
#include <QDBusMessage>
#include <QObject>
#include <qpa/qplatformintegration.h>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

// IBus with Mozc through the IBus daemon's own bus. IBus has one engine for the whole desktop
// and Mozc keeps its input mode across engine switches, so whatever this program changes for
// the hiragana field it puts back when the field loses the focus. Every call is bounded and a
// daemon that does not answer is left alone without a word.
namespace {

using namespace std::chrono_literals;

// The longest the window keeps the keys typed into the field back while Mozc gets ready, so
// that the first of them already reach Mozc in hiragana.
constexpr auto holdLimit = 1s;
constexpr int replyTimeoutMs = 1000;
// Mozc's engine process starts with the first switch to it, which on a busy machine can take
// longer than the window waits; the switch then completes in the background and is still
// undone.
constexpr int engineStartTimeoutMs = 5000;

bool answered(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

class IbusInputMethod final : public QObject, public InputMethod {
    Q_OBJECT

public:
    IbusInputMethod()
    {
        connect(&m_daemon, &IbusDaemon::replyHandled, this, &IbusInputMethod::advance);
        connect(&m_daemon, &IbusDaemon::propertiesAnnounced, this,
                &IbusInputMethod::propertiesAnnounced);
        connect(&m_daemon, &IbusDaemon::globalEngineChanged, this,
                &IbusInputMethod::globalEngineChanged);
        // The toolkit's plugin keeps a composition the daemon leaves: committed here instead.
        connect(&m_daemon, &IbusDaemon::connectionLost, this,
                [this] { m_composition.commitAfterServerLoss(); });
        // Listening from the start: Mozc, when it is already the engine, says which mode it is
        // in only when a window's input context gets the focus.
        connectToDaemon();
        // Each key typed into the field waits at its delivery until Mozc is ready for it.
        if (DeliveryInputContext *context = deliveryContext())
            context->setBeforeOffer([this] { m_keyHold.hold(false); });
    }

    ~IbusInputMethod() override
    {
        if (DeliveryInputContext *context = deliveryContext())
            context->setBeforeOffer({});
        // At quit the event loop turns no more: the calls that undo the switch are made and
        // waited for here, each within its timeout.
        m_inField = false;
        for (int step = 0; step < 8; ++step) {
            m_daemon.finishPendingCall();
            m_mozc.waitForDirectModeAnnouncement(&m_daemon);
            advance();
            if (!m_daemon.callPending() && !m_mozc.directModeAwaited())
                break;
        }
    }

    Q_DISABLE_COPY_MOVE(IbusInputMethod)

    void switchToHiragana(QWidget *) override
    {
        m_inField = true;
        m_gaveUp = false;
        if (!connectToDaemon())
            return;
        if (!m_daemon.callPending())
            m_globalEngine.reset(); // asked afresh: the user may have switched meanwhile
        m_keyHold.restart(holdLimit);
        advance();
        m_keyHold.hold(true);
        // Mozc, when it was the engine already, announces its mode only once the toolkit has
        // given this window's input context the focus, which happens after this handler.
        QTimer::singleShot(0, this, [this] { m_keyHold.hold(false); });
    }

    void fieldLostFocus() override
    {
        m_inField = false;
        advance();
    }

private:
    static DeliveryInputContext *deliveryContext()
    {
        const QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? qobject_cast<DeliveryInputContext *>(integration->inputContext())
                           : nullptr;
    }

    void propertiesAnnounced(const QDBusMessage &announcement)
    {
        if (!m_mozc.takeAnnouncement(announcement))
            return;
        m_switchAnnouncementDue = false;
        advance();
    }

    void globalEngineChanged(const QString &engine)
    {
        m_globalEngine = engine;
        advance();
    }

    bool connectToDaemon()
    {
        if (m_daemon.isConnected())
            return true;
        // A daemon started afresh knows nothing of what an earlier one was told.
        m_globalEngine.reset();
        m_mozc.forget();
        m_mozc.stopAwaitingDirectMode();
        m_engineToRestore.reset();
        m_modeToRestore.reset();
        return m_daemon.connectAfresh();
    }

    // Takes the next step towards what the focus asks for: Mozc in hiragana while the field has
    // it, and back to what was there before once it has gone.
    void advance()
    {
        if (!m_daemon.callPending() && !directModeStillDue()) {
            if (m_inField)
                stepIntoField();
            else
                stepBack();
        }
        m_keyHold.recheck();
    }

    void stepIntoField()
    {
        if (m_gaveUp)
            return;
        if (!m_globalEngine) {
            askGlobalEngine();
        } else if (*m_globalEngine != MozcEngine::name) {
            if (m_engineToRestore) {
                // Switched away again while the field had the focus: the user's choice.
                m_gaveUp = true;
                return;
            }
            switchEngine();
        } else if (!m_mozc.mode().isEmpty() && m_mozc.mode() != MozcEngine::hiraganaMode &&
                   !m_modeToRestore) {
            switchMode();
        }
        // Otherwise Mozc is in hiragana, or the user chose another mode after the switch, or
        // Mozc has yet to announce its mode.
    }

    void askGlobalEngine()
    {
        m_daemon.call(IbusDaemon::globalEngineRequest(), replyTimeoutMs,
                      [this](const QDBusMessage &reply) {
                          if (answered(reply) && reply.arguments().size() == 1) {
                              const QString engine = ibusEngineName(reply.arguments().constFirst());
                              if (!engine.isEmpty())
                                  m_globalEngine = engine;
                          } else if (reply.errorName() == u"org.freedesktop.DBus.Error.Failed") {
                              m_globalEngine = QString(); // a daemon with no engine chosen yet
                          }
                          if (!m_globalEngine)
                              m_gaveUp = true;
                      });
    }

    void switchEngine()
    {
        m_engineToRestore = *m_globalEngine;
        // The engine that takes over is a new instance, which announces itself.
        m_mozc.forget();
        m_switchAnnouncementDue = true;
        m_daemon.call(IbusDaemon::setGlobalEngineRequest(MozcEngine::name), engineStartTimeoutMs,
                      [this](const QDBusMessage &reply) {
                          if (answered(reply)) {
                              m_globalEngine = MozcEngine::name;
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
        m_modeToRestore = m_mozc.mode();
        m_daemon.call(m_mozc.activateMode(MozcEngine::hiraganaMode), replyTimeoutMs,
                      [this](const QDBusMessage &reply) {
                          if (answered(reply)) {
                              m_mozc.modeTaken(MozcEngine::hiraganaMode);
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
        const bool mozcIsEngine = m_globalEngine == MozcEngine::name && m_mozc.isKnown();
        if (m_modeToRestore) {
            const QString mode = *std::exchange(m_modeToRestore, std::nullopt);
            if (mozcIsEngine && m_mozc.mode() == MozcEngine::hiraganaMode) {
                restoreMode(mode);
                return;
            }
        }
        if (m_engineToRestore) {
            const QString engine = *std::exchange(m_engineToRestore, std::nullopt);
            // A daemon that had no engine before cannot be told to have none again.
            if (m_globalEngine == MozcEngine::name && !engine.isEmpty()) {
                m_daemon.call(IbusDaemon::setGlobalEngineRequest(engine), replyTimeoutMs,
                              [this, engine](const QDBusMessage &reply) {
                                  if (answered(reply))
                                      m_globalEngine = engine;
                              });
            }
        }
    }

    void restoreMode(const QString &mode)
    {
        m_daemon.call(m_mozc.activateMode(mode), replyTimeoutMs,
                      [this, mode](const QDBusMessage &reply) {
                          if (!answered(reply) || m_mozc.mode() == mode)
                              return;
                          if (mode != MozcEngine::directMode) {
                              m_mozc.modeTaken(mode);
                              return;
                          }
                          m_mozc.awaitDirectMode();
                          QTimer::singleShot(MozcEngine::directModeAnnouncementLimit, this,
                                             [this] { advance(); });
                      });
    }

    // Whether Mozc may yet announce the direct input asked for. Once the time for it is over
    // with Mozc still in hiragana, its on/off key is pressed instead.
    bool directModeStillDue()
    {
        if (!m_mozc.directModeAwaited())
            return false;
        const bool inHiragana = m_mozc.mode() == MozcEngine::hiraganaMode;
        if (m_inField && inHiragana) {
            // Back in the field before it was decided: still to be put back on leaving. Mozc
            // may have taken the direct input and not said so yet, so hiragana is asked for
            // again; where Mozc kept it, that changes nothing.
            m_mozc.stopAwaitingDirectMode();
            m_modeToRestore = MozcEngine::directMode;
            m_daemon.call(m_mozc.activateMode(MozcEngine::hiraganaMode), replyTimeoutMs,
                          [this](const QDBusMessage &reply) {
                              if (answered(reply))
                                  m_mozc.modeTaken(MozcEngine::hiraganaMode);
                          });
            return true;
        }
        if (!inHiragana || !m_mozc.isKnown() || m_globalEngine != MozcEngine::name) {
            m_mozc.stopAwaitingDirectMode(); // taken, or the user chose, or Mozc is gone
            return false;
        }
        if (!m_mozc.directModeOverdue())
            return true;
        m_mozc.stopAwaitingDirectMode();
        pressOnOffKey();
        return true;
    }

    void pressOnOffKey()
    {
        m_daemon.call(m_mozc.onOffKey(false), replyTimeoutMs, [this](const QDBusMessage &reply) {
            if (answered(reply))
                m_daemon.call(m_mozc.onOffKey(true), replyTimeoutMs, [](const QDBusMessage &) {});
        });
    }

    // Whether the keys typed into the field must still wait for Mozc. Inside the focus handler
    // only what can arrive before this window's input context has the focus is worth waiting
    // for.
    bool holdNeeded(bool insideFocusHandler) const
    {
        if (!m_inField || m_gaveUp || m_keyHold.hasExpired())
            return false;
        const bool pending = m_daemon.callPending();
        const bool inHiragana = m_mozc.mode() == MozcEngine::hiraganaMode;
        if (!pending && m_globalEngine == MozcEngine::name && inHiragana)
            return false; // ready
        if (!pending && m_modeToRestore && !inHiragana)
            return false; // the user has chosen another mode already
        return !insideFocusHandler || pending || m_switchAnnouncementDue;
    }

    PendingComposition m_composition;
    IbusDaemon m_daemon;
    MozcEngine m_mozc;
    WaylandCaret m_caret;
    KeyHold m_keyHold{[this](bool insideFocusHandler) { return holdNeeded(insideFocusHandler); }};

    bool m_inField = false;
    bool m_gaveUp = false; // for this focus: no IBus answer, no Mozc, or the user took over

    // What the daemon last said.
    std::optional<QString> m_globalEngine; // empty: none chosen yet
    bool m_switchAnnouncementDue = false;

    // What this program changed, and what was there before.
    std::optional<QString> m_engineToRestore;
    std::optional<QString> m_modeToRestore;
};

} // namespace

std::unique_ptr<InputMethod> createIbusInputMethod()
{
    return std::make_unique<IbusInputMethod>();
}

#include "IbusInputMethod.moc"
