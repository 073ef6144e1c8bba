#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <mutex>
#include <vector>

// Stands guard while the toolkit connects to the display, from construction to destruction.
//
// Where the toolkit finds no display it can reach (none named, a dead X server, a missing
// Wayland socket, a forced platform with nothing behind it, a platform it has no plugin for), it
// prints several lines of its own and aborts the process. Its own verdict is the one to trust,
// since only it knows which platform it tries and in which order; so this catches that verdict
// instead of guessing ahead, says so in one line in the locale's character set, and ends the
// process with status 1. What the toolkit and the window system's libraries say meanwhile (these
// write to standard error directly) is held back, and passed on as usual once the toolkit has
// connected. On Windows, where the display is always there, it does nothing.
class DisplayConnectionGuard final {
    Q_DISABLE_COPY_MOVE(DisplayConnectionGuard)

public:
    DisplayConnectionGuard();
    ~DisplayConnectionGuard();

private:
    struct HeldMessage {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QtMessageHandler m_previous = nullptr;
    // Standard error as it was, while it goes to a file of held text; -1 when it could not.
    static inline int s_standardError = -1;
    static inline std::FILE *s_heldText = nullptr;
    static inline std::mutex s_mutex;
    static inline std::vector<HeldMessage> s_held;
    // Platforms that the toolkit found no plugin for, and whether it found one it could not
    // start.
    static inline QStringList s_missingPlatforms;
    static inline bool s_platformFoundButFailed = false;
};

// The one line said when no display can be reached, with the environment that named it.
QString unreachableDisplayText();

// The one line said when the toolkit has no plugin for the platforms named (by
// QT_QPA_PLATFORM, or the toolkit's own choice).
QString missingPlatformPluginText(const QStringList &platforms);
