#pragma once

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <optional>

class QObject;

// Mozc as IBus runs it: the engine instance that announced itself last, the input mode it
// announced, and the calls that change that mode. Mozc keeps its mode across engine switches.
class MozcEngine {
public:
    static const QString name;
    static const QString hiraganaMode;
    static const QString directMode;

    // Takes an engine's announcement of its properties; tells whether it was Mozc's input mode.
    bool takeAnnouncement(const QDBusMessage &announcement);

    // The engine is gone or about to be replaced by a new instance, which announces itself.
    void forget();

    [[nodiscard]] bool isKnown() const { return m_instance.has_value(); }
    [[nodiscard]] const QString &mode() const { return m_mode; }
    // A mode Mozc has accepted; its own announcement may come after the reply.
    void modeTaken(const QString &mode) { m_mode = mode; }

    // Calls to the instance that announced itself last.
    [[nodiscard]] QDBusMessage activateMode(const QString &mode) const;
    [[nodiscard]] QDBusMessage onOffKey(bool released) const;

    // Mozc 2.29 (Debian 13) answers a request for direct input and takes no notice of it, from
    // the desktop's menu just as from here; the only other way to turn its conversion off is its
    // on/off key. After asking for direct input the answer is awaited for a while, since Mozc
    // announces a mode it has taken just after its reply, as a rule within milliseconds.
    void awaitDirectMode();
    [[nodiscard]] bool directModeAwaited() const { return m_directModeDue.has_value(); }
    [[nodiscard]] bool directModeOverdue() const;
    void stopAwaitingDirectMode() { m_directModeDue.reset(); }
    // At quit the event loop turns no more: the announcement, which reaches `receiver` (the
    // object listening on the daemon's bus) as a queued call, is waited for here.
    void waitForDirectModeAnnouncement(QObject *receiver) const;

    static constexpr std::chrono::milliseconds directModeAnnouncementLimit{500};

private:
    [[nodiscard]] QDBusMessage call(const QString &method) const;

    struct Instance {
        QString service;
        QString path;
    };
    std::optional<Instance> m_instance;
    QString m_mode;
    std::optional<QDeadlineTimer> m_directModeDue;
};
