#include "IbusInputMethod.h"

#include "platform/inputmethod/delivery/DeliveryInputContext.h"
#include "platform/inputmethod/UnixBackends.h"

#include <QDBusMessage>
#include <QTimer>

namespace {

using namespace std::chrono_literals;

// The longest the window keeps the keys typed into the field back while Mozc gets ready, so
// that the first of them already reach Mozc in hiragana.
constexpr auto holdLimit = 1s;

} // namespace

IbusInputMethod::IbusInputMethod()
{
    connect(&m_daemon, &IbusDaemon::replyHandled, this, &IbusInputMethod::advance);
    connect(&m_daemon, &IbusDaemon::propertiesAnnounced, this,
            &IbusInputMethod::propertiesAnnounced);
    connect(&m_daemon, &IbusDaemon::globalEngineChanged, this,
            &IbusInputMethod::globalEngineChanged);
    // The toolkit's plugin keeps a composition the daemon leaves: committed here instead.
    connect(&m_daemon, &IbusDaemon::connectionLost, this,
            [this] { m_composition.commitAfterServerLoss(); });
    // Listening from the start: Mozc, when it is already the engine, says which mode it is in
    // only when a window's input context gets the focus.
    connectToDaemon();
    // Each key typed into the field waits at its delivery until Mozc is ready for it.
    if (DeliveryInputContext *context = DeliveryInputContext::current())
        context->setBeforeOffer([this] { m_keyHold.hold(false); });
}

IbusInputMethod::~IbusInputMethod()
{
    if (DeliveryInputContext *context = DeliveryInputContext::current())
        context->setBeforeOffer({});
    // At quit the event loop turns no more: the calls that undo the switch are made and waited
    // for here, each within its timeout.
    m_inField = false;
    for (int step = 0; step < 8; ++step) {
        m_daemon.finishPendingCall();
        m_mozc.waitForDirectModeAnnouncement(&m_daemon);
        advance();
        if (!m_daemon.callPending() && !m_mozc.directModeAwaited())
            break;
    }
}

void IbusInputMethod::switchToHiragana(QWidget *)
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
    // Mozc, when it was the engine already, announces its mode only once the toolkit has given
    // this window's input context the focus, which happens after this handler.
    QTimer::singleShot(0, this, [this] { m_keyHold.hold(false); });
}

void IbusInputMethod::fieldLostFocus()
{
    m_inField = false;
    advance();
}

bool IbusInputMethod::answered(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

void IbusInputMethod::propertiesAnnounced(const QDBusMessage &announcement)
{
    if (!m_mozc.takeAnnouncement(announcement))
        return;
    m_switchAnnouncementDue = false;
    advance();
}

void IbusInputMethod::globalEngineChanged(const QString &engine)
{
    m_globalEngine = engine;
    advance();
}

bool IbusInputMethod::connectToDaemon()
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

void IbusInputMethod::advance()
{
    if (!m_daemon.callPending() && !directModeStillDue()) {
        if (m_inField)
            stepIntoField();
        else
            stepBack();
    }
    m_keyHold.recheck();
}

bool IbusInputMethod::holdNeeded(bool insideFocusHandler) const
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

std::unique_ptr<InputMethod> createIbusInputMethod()
{
    return std::make_unique<IbusInputMethod>();
}
