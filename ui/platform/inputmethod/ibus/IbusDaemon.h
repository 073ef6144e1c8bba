#pragma once

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// This user's IBus daemon, reached on the daemon's own bus. One call is under way at a time, so
// that the daemon sees the steps of a switch in the order they were taken; every call is
// bounded.
class IbusDaemon final : public QObject {
    Q_OBJECT

public:
    using ReplyHandler = std::function<void(const QDBusMessage &)>;

    explicit IbusDaemon(QObject *parent = nullptr);
    ~IbusDaemon() override;
    Q_DISABLE_COPY_MOVE(IbusDaemon)

    [[nodiscard]] bool isConnected() const;

    // Connects to the daemon that runs now, if any, dropping a call made to an earlier one;
    // tells whether it is reached.
    bool connectAfresh();

    // Sends `message`; `handler` gets the reply, or the error after `timeoutMs`, and
    // replyHandled() follows.
    void call(const QDBusMessage &message, int timeoutMs, ReplyHandler handler);
    [[nodiscard]] bool callPending() const { return m_pending.has_value(); }

    // At quit the event loop turns no more: waits here for the pending call's reply and hands
    // it to its handler.
    void finishPendingCall();

    // Calls to the daemon itself.
    static QDBusMessage globalEngineRequest();
    static QDBusMessage setGlobalEngineRequest(const QString &engine);

Q_SIGNALS:
    void replyHandled();
    // What an engine announced of its properties; the message's sender and path name it.
    void propertiesAnnounced(const QDBusMessage &announcement);
    void globalEngineChanged(const QString &engine);
    // The daemon has gone: its connection closed.
    void connectionLost();

private Q_SLOTS:
    void engineAnnounced(const QDBusMessage &announcement);
    void engineChanged(const QString &engine);
    void disconnected();

private:
    bool replyArrived(quint64 id, const QDBusMessage &reply);

    const QString m_connectionName;
    std::optional<QDBusPendingCall> m_pending;
    ReplyHandler m_handler;
    quint64 m_callId = 0;
};
