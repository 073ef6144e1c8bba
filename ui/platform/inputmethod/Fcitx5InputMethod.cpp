#include "PendingComposition.h"
#include "UnixBackends.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <utility>

// fcitx5 through its controller on the session bus. Every call is asynchronous and never
// starts fcitx5: the input method is the user's to run. fcitx5 keeps its state per window, so
// what this program turns on for the field it turns off again when the field loses the focus:
// the rest of the window types as it did before.
namespace {

using namespace std::chrono_literals;

// Qt's fcitx5 plugin creates the window's input context only after the focus arrives, and an
// Activate sent before that does nothing; so the state is polled until the context shows up.
constexpr auto pollInterval = 50ms;
constexpr auto pollLimit = 2s;

// Controller1.State: 0 no focused input context, 1 inactive, 2 active.
constexpr int stateInactive = 1;

const QString fcitx5Service = QStringLiteral("org.fcitx.Fcitx5");

QDBusMessage controllerCall(const QString &method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(fcitx5Service, QStringLiteral("/controller"),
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

    void fieldLostFocus() override
    {
        stop();
        if (!std::exchange(m_activated, false))
            return;
        // Sent at once, while this window's context is still the one fcitx5 has current.
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            bus.send(controllerCall(QStringLiteral("Deactivate")));
    }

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
        watchServer();
        if (state.value() == stateInactive) {
            m_activated =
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

    // Once fcitx5 has answered: its end is noticed, so that a composition it leaves is not
    // left hanging.
    void watchServer()
    {
        if (m_serverWatch)
            return;
        m_serverWatch = new QDBusServiceWatcher(fcitx5Service, QDBusConnection::sessionBus(),
                                                QDBusServiceWatcher::WatchForUnregistration, this);
        connect(m_serverWatch, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            stop();
            m_activated = false; // a fcitx5 started afresh has nothing of ours to undo
            m_composition.commitAfterServerLoss();
        });
    }

    PendingComposition m_composition;
    QDBusServiceWatcher *m_serverWatch = nullptr;
    QTimer m_nextPoll;
    QDeadlineTimer m_giveUp;
    quint64 m_round = 0;
    bool m_activated = false; // this focus turned fcitx5 on, and leaving turns it off
};

} // namespace

std::unique_ptr<InputMethod> createFcitx5InputMethod()
{
    return std::make_unique<Fcitx5InputMethod>();
}
