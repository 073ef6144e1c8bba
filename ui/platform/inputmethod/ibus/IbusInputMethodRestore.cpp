// Out of the hiragana field: the mode and the engine this program changed are put back, and a
// direct input that Mozc does not announce in time is reached with its on/off key.
#include "IbusInputMethod.h"

#include <QDBusMessage>
#include <QTimer>

#include <utility>

// Undoes this program's changes, the mode first while Mozc is still the engine; a mode or engine
// the user chose after the switch is theirs and stays.
void IbusInputMethod::stepBack()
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

void IbusInputMethod::restoreMode(const QString &mode)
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

// Whether Mozc may yet announce the direct input asked for. Once the time for it is over with
// Mozc still in hiragana, its on/off key is pressed instead.
bool IbusInputMethod::directModeStillDue()
{
    if (!m_mozc.directModeAwaited())
        return false;
    const bool inHiragana = m_mozc.mode() == MozcEngine::hiraganaMode;
    if (m_inField && inHiragana) {
        // Back in the field before it was decided: still to be put back on leaving. Mozc may
        // have taken the direct input and not said so yet, so hiragana is asked for again;
        // where Mozc kept it, that changes nothing.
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

void IbusInputMethod::pressOnOffKey()
{
    m_daemon.call(m_mozc.onOffKey(false), replyTimeoutMs, [this](const QDBusMessage &reply) {
        if (answered(reply))
            m_daemon.call(m_mozc.onOffKey(true), replyTimeoutMs, [](const QDBusMessage &) {});
    });
}
