#include "delivery/DeliveryInputContext.h"
#include "delivery/KeyHold.h"
#include "PendingComposition.h"
#include "UnixBackends.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <utility>

// fcitx5 through its controller on the session bus. Every call is asynchronous and never
// starts fcitx5: the input method is the user's to run. fcitx5 keeps its state per window, so
// what this program turns on for the field it turns off again when the field loses the focus:
// the rest of the window types as it did before.
//
// Where the window types through Qt's fcitx5 context (QT_IM_MODULE=fcitx), this program's own
// context wraps it, and the field also gets Mozc's hiragana mode: the controller has no call for
// an input method's mode, so the window presses Mozc's hiragana key itself, into its own input
// context. Keys typed meanwhile wait for it. Through a compositor's text-input protocol the keys
// go from the compositor to fcitx5 and no program can add one; there the field only turns fcitx5
// on.
namespace {

using namespace std::chrono_literals;

// Qt's fcitx5 plugin creates the window's input context only after the focus arrives, and an
// Activate sent before that does nothing; so the state is polled until the context shows up.
constexpr auto pollInterval = 50ms;
constexpr auto pollLimit = 2s;
// The longest the keys typed into the field wait for Mozc's hiragana mode.
constexpr auto holdLimit = 1s;

// Controller1.State: 0 no focused input context, 1 inactive, 2 active.
constexpr int stateInactive = 1;
constexpr int stateActive = 2;

// The hiragana key of a Japanese keyboard: Mozc's "hiragana mode" in every state, and "on" when
// Mozc is in direct input, so it is pressed twice. The key code is the one xkb gives it.
constexpr quint32 hiraganaKeysym = 0xff25;
constexpr quint32 hiraganaKeycode = 99;

const QString fcitx5Service = QStringLiteral("org.fcitx.Fcitx5");

QDBusMessage controllerCall(const QString &method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(fcitx5Service, QStringLiteral("/controller"),
                                       QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
    call.setAutoStartService(false);
    return call;
}

// Whose input context fcitx5 has given the focus, as its debug report says: the controller's
// calls act on that one, which is another program's for a moment after the focus has moved.
enum class FocusedContext {
    None,
    Ours,
    Others,
    Unknown, // no program named (fcitx5 5.0's one context for all text-input programs), or a
             // report read in vain: the calls go ahead as they would without the check
};

FocusedContext focusedContext(const QString &report, bool ownContext)
{
    static const QRegularExpression line(
        QStringLiteral(R"(IC \[[0-9a-f]+\] program:(\S*) (?:frontend:(\S*) )?.*focus:([01]))"));
    const QString ours = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    bool anyContext = false;
    bool unnamedContext = false;
    bool namedTextInput = false;
    for (auto match = line.globalMatch(report); match.hasNext();) {
        const QRegularExpressionMatch context = match.next();
        anyContext = true;
        const QString program = context.captured(1);
        unnamedContext = unnamedContext || program.isEmpty();
        namedTextInput =
            namedTextInput || (!program.isEmpty() && context.captured(2) == u"wayland");
        if (context.captured(3) != u"1")
            continue;
        if (program.isEmpty())
            return FocusedContext::Unknown;
        return program == ours ? FocusedContext::Ours : FocusedContext::Others;
    }
    // Typing through the compositor's text input where fcitx5 names no text-input program
    // (5.0), this program's context is the one unnamed context of them all, out of focus only
    // between two programs' turns.
    if (anyContext && unnamedContext && !namedTextInput && !ownContext)
        return FocusedContext::Unknown;
    return anyContext ? FocusedContext::None : FocusedContext::Unknown;
}

class Fcitx5InputMethod final : public QObject, public InputMethod {
public:
    Fcitx5InputMethod()
    {
        m_nextPoll.setSingleShot(true);
        m_nextPoll.setInterval(pollInterval);
        connect(&m_nextPoll, &QTimer::timeout, this, &Fcitx5InputMethod::step);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                &Fcitx5InputMethod::focusWindowChanged);
        if (DeliveryInputContext *context = DeliveryInputContext::current())
            context->setBeforeOffer([this] { m_keyHold.hold(false); });
    }

    ~Fcitx5InputMethod() override
    {
        if (DeliveryInputContext *context = DeliveryInputContext::current())
            context->setBeforeOffer({});
    }

    Q_DISABLE_COPY_MOVE(Fcitx5InputMethod)

    void switchToHiragana(QWidget *field) override
    {
        stop(); // a switch for an earlier focus gives way to this one
        m_window = field->window()->windowHandle();
        m_offOnReturn = false;
        m_giveUp.setRemainingTime(pollLimit);
        m_keyHold.restart(holdLimit);
        // fcitx5 answers State for the context it last gave the focus, which may still be the
        // window that had it before: with its own context the window first makes sure fcitx5
        // has given this one the focus.
        m_step = DeliveryInputContext::current() ? Step::ReachContext : Step::AskState;
        // Nothing to ask before the context exists (see pollInterval); waiting also keeps
        // connecting to the bus off the window's way to the screen at start.
        m_nextPoll.start();
    }

    void fieldLostFocus() override
    {
        stop();
        if (m_activated)
            turnOffForTheWindow(QGuiApplication::focusWindow() != m_window);
    }

private:
    // Turns fcitx5 off again for the rest of the window, only while fcitx5 still has this
    // program's context current: the controller acts on the current one. Where the focus went
    // to another program, whose context fcitx5 may already have made current, that waits until
    // the window has the focus again; this program's context stays on meanwhile, which no
    // other program shares. Where fcitx5 names no program it keeps one context for all of
    // them, and that goes off at once, as it was before the field had it.
    void turnOffForTheWindow(bool windowLeft)
    {
        askFocusedContext([this, windowLeft, round = m_round](FocusedContext focused) {
            if (round != m_round)
                return;
            if (focused == FocusedContext::Unknown ||
                (focused == FocusedContext::Ours && !windowLeft)) {
                m_activated = false;
                QDBusConnection::sessionBus().send(controllerCall(QStringLiteral("Deactivate")));
            } else {
                m_offOnReturn = windowLeft;
            }
        });
    }

    void focusWindowChanged(QWindow *window)
    {
        if (window && window == m_window && std::exchange(m_offOnReturn, false) &&
            m_step == Step::Done)
            turnOffForTheWindow(false);
    }

    enum class Step {
        Done,
        ReachContext, // until Qt's context has one of fcitx5's for the window
        AskState,     // until fcitx5 is on, or turned on
        AwaitActive,  // after turning it on, until it says so
    };

    void stop()
    {
        ++m_round; // replies still on their way belong to a focus that is over
        m_step = Step::Done;
        m_nextPoll.stop();
        m_keyHold.recheck();
    }

    void step()
    {
        if (m_step == Step::ReachContext) {
            if (DeliveryInputContext *context = DeliveryInputContext::current();
                context && pressHiragana(context)) {
                m_step = Step::AskState; // asked one poll later, once fcitx5 had the focus
                pollAgain();
                return;
            }
        }
        // Also while waiting for the context: a desktop without fcitx5 says so at once, and
        // the keys need not wait.
        askState();
    }

    static bool pressHiragana(DeliveryInputContext *context)
    {
        return context->pressKey(Qt::Key_Hiragana, hiraganaKeysym, hiraganaKeycode);
    }

    void pollAgain()
    {
        if (m_giveUp.hasExpired())
            stop();
        else
            m_nextPoll.start();
    }

    // Calls the controller's METHOD and hands its reply to HANDLE, as QDBusPendingReply<Value>.
    template <typename Value, typename Handle>
    void callController(const QString &method, Handle handle)
    {
        auto *watcher = new QDBusPendingCallWatcher(
            QDBusConnection::sessionBus().asyncCall(controllerCall(method)), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [handle](QDBusPendingCallWatcher *finished) {
                    finished->deleteLater();
                    handle(QDBusPendingReply<Value>(*finished));
                });
    }

    // Calls back with whose context has the focus (Unknown where fcitx5 does not say); not at
    // all without a bus.
    template <typename Answer> void askFocusedContext(Answer answer)
    {
        if (!QDBusConnection::sessionBus().isConnected())
            return;
        callController<QString>(
            QStringLiteral("DebugInfo"), [answer](const QDBusPendingReply<QString> &report) {
                answer(report.isError()
                           ? FocusedContext::Unknown
                           : focusedContext(report.value(),
                                            DeliveryInputContext::current() != nullptr));
            });
    }

    void askState()
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            stop();
            return;
        }
        if (m_step == Step::AskState || m_step == Step::AwaitActive) {
            // Turned on only once its context is this program's (see FocusedContext).
            askFocusedContext([this, round = m_round](FocusedContext focused) {
                if (round != m_round)
                    return;
                if (focused == FocusedContext::Ours || focused == FocusedContext::Unknown) {
                    askStateNow();
                    return;
                }
                // With no context focused at all (seen under KWin's Xwayland, after a window
                // was activated, until the next key), fcitx5 answers for another one: a key of
                // this program's own gives its context the focus again, and the state is
                // asked once more, turning it on again if need be.
                if (focused == FocusedContext::None && DeliveryInputContext::current())
                    m_step = Step::ReachContext;
                pollAgain();
            });
            return;
        }
        askStateNow();
    }

    void askStateNow()
    {
        callController<int>(QStringLiteral("State"),
                            [this, round = m_round](const QDBusPendingReply<int> &state) {
                                if (round == m_round)
                                    stateArrived(state);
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
        if (m_step == Step::ReachContext) {
            pollAgain();
            return;
        }
        DeliveryInputContext *context = DeliveryInputContext::current();
        if (state.value() == stateInactive && m_step == Step::AskState) {
            m_activated =
                QDBusConnection::sessionBus().send(controllerCall(QStringLiteral("Activate")));
            if (!context) {
                stop();
                return;
            }
            m_step = Step::AwaitActive;
        } else if (state.value() == stateActive && context) {
            // Mozc's own mode now, in this window's context.
            pressHiragana(context);
            pressHiragana(context);
            stop();
            return;
        }
        // Without its own context, active may still be the window that had the focus before:
        // this window's context may not have taken over yet.
        pollAgain();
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
    KeyHold m_keyHold{[this](bool) { return m_step != Step::Done && !m_keyHold.hasExpired(); }};
    Step m_step = Step::Done;
    quint64 m_round = 0;
    QPointer<QWindow> m_window; // the field's
    bool m_activated = false;   // this focus turned fcitx5 on, and leaving turns it off
    bool m_offOnReturn = false; // left on when the window lost the focus, for its return
};

} // namespace

std::unique_ptr<InputMethod> createFcitx5InputMethod()
{
    return std::make_unique<Fcitx5InputMethod>();
}
