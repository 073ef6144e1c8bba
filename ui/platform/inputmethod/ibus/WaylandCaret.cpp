/*
 * On Wayland, each caret move Qt reports becomes a rectangle in surface pixels, sent to the input
 * context that has the focus. report() computes the rectangle at once and asks the daemon for the
 * context; the reply handler passes the rectangle on and awaits no answer. On other platforms
 * nothing is connected and the object stays idle.
 */
#include "WaylandCaret.h"

#include "ToolkitInputContext.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QInputMethod>
#include <QWindow>

using namespace Qt::StringLiterals;

WaylandCaret::WaylandCaret(QObject *parent)
    : QObject(parent)
{
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        return;
    // Queued, so that it follows Qt's own report of the same move.
    connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, this,
            &WaylandCaret::report, Qt::QueuedConnection);
}

void WaylandCaret::report()
{
    QDBusConnection bus = ToolkitInputContext::connection();
    QWindow *window = QGuiApplication::focusWindow();
    // A rectangle without width or height is not valid and is not reported.
    QRect caret = QGuiApplication::inputMethod()->cursorRectangle().toRect();
    if (!bus.isConnected() || !window || !caret.isValid())
        return;
    // The surface includes a title bar the toolkit draws; the desktop counts in its pixels.
    const QMargins frame = window->frameMargins();
    // The margins are in device-independent pixels like the caret, so they are added before
    // scaling: a caret at (10, 20) under a 30 pixel title bar lies at (10, 50), and at scale 2 at
    // (20, 100).
    caret.translate(frame.left(), frame.top());
    const qreal scale = window->devicePixelRatio();
    const QRect onSurface(qRound(caret.x() * scale), qRound(caret.y() * scale),
                          qRound(caret.width() * scale), qRound(caret.height() * scale));

    // Asked each time without waiting: the caret moves with every key typed.
    auto *current = new QDBusPendingCallWatcher(
        bus.asyncCall(ToolkitInputContext::focusedContextRequest(), ToolkitInputContext::timeoutMs),
        this);
    // The rectangle is captured by value, since report() has returned by the time the reply comes.
    connect(current, &QDBusPendingCallWatcher::finished, this,
            [onSurface](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                    return;
                QDBusMessage locate = ToolkitInputContext::call(
                    reply.arguments().constFirst().value<QDBusObjectPath>().path(),
                    u"SetCursorLocationRelative"_s);
                locate << onSurface.x() << onSurface.y() << onSurface.width() << onSurface.height();
                ToolkitInputContext::connection().call(locate, QDBus::NoBlock);
            });
}
