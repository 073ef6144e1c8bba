#include "UnixBackends.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

// fcitx5 through its controller on the session bus. Every call is asynchronous and never
// starts fcitx5: the input method is the user's to run.
namespace {

using namespace std::chrono_literals;

// Qt's fcitx5 plugin creates the window's input context only after the focus arrives, and an
// Activate sent before that does nothing; so the state is polled until the context shows up.
constexpr auto pollInterval = 50ms;
constexpr auto pollLimit = 2s;

// Controller1.State: 0 no focused input context, 1 inactive, 2 active.
constexpr int stateInactive = 1;

QDBusMessage controllerCall(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
        QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
    call.setAutoStartService(false);
    return call;
}

class Fcitx5InputMethod final : public QObject, public InputMethod {
public:
    Fcitx5InputMethod()
    {
        m_nextPoll.setSingleShot(true);
        m_nextPoll.setInterval(pollInterval);
        connect(&m_nextPoll, &QTimer::timeout, this, &Fcitx5InputMethod::askState);
    }

    void switchToHiragana(QWidget *) override
    {
        stop(); // a switch for an earlier focus gives way to this one
        m_giveUp.setRemainingTime(pollLimit);
        // Nothing to ask before the context exists (see pollInterval); waiting also keeps
        // connecting to the bus off the window's way to the screen at start.
        m_nextPoll.start();
    }

    void fieldLostFocus() override { stop(); }

private:
    void stop()
    {
        ++m_round; // replies still on their way belong to a focus that is over
        m_nextPoll.stop();
    }

    void askState()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            stop();
            return;
        }
        auto *watcher = new QDBusPendingCallWatcher(
            bus.asyncCall(controllerCall(QStringLiteral("State"))), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, round = m_round](QDBusPendingCallWatcher *finished) {
                    finished->deleteLater();
                    if (round == m_round)
                        stateArrived(QDBusPendingReply<int>(*finished));
                });
    }

    void stateArrived(const QDBusPendingReply<int> &state)
    {
        if (state.isError()) {
            // No fcitx5 on this desktop: nothing to switch, nothing to say.
            stop();
            return;
        }
        if (state.value() == stateInactive) {
            QDBusConnection::sessionBus().send(controllerCall(QStringLiteral("Activate")));
            stop();
        } else if (m_giveUp.hasExpired()) {
            stop();
        } else {
            // Active may still be the window that had the focus before: fcitx5 answers for
            // the focused context, and this window's may not have taken over yet.
            m_nextPoll.start();
        }
    }

    QTimer m_nextPoll;
    QDeadlineTimer m_giveUp;
    quint64 m_round = 0;
};

} // namespace

std::unique_ptr<InputMethod> createFcitx5InputMethod()
{
    return std::make_unique<Fcitx5InputMethod>();
}
