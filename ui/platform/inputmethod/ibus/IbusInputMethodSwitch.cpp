// Into the hiragana field: Mozc made the engine, then put into hiragana, each step once the
// daemon has answered the one before.
#include "IbusInputMethod.h"

#include "Messages.h"

#include <QDBusMessage>

void IbusInputMethod::stepIntoField()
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
    // Otherwise Mozc is in hiragana, or the user chose another mode after the switch, or Mozc
    // has yet to announce its mode.
}

void IbusInputMethod::askGlobalEngine()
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

void IbusInputMethod::switchEngine()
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

void IbusInputMethod::switchMode()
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
