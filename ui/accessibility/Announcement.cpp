/*
 * Sends a text to screen readers as an accessibility event: an announcement from Qt 6.8 on, before
 * that the appearance of a zero-sized widget named by the text. announce() makes that widget on
 * first use in a window, which owns it, and reuses it afterwards.
 */
#include "Announcement.h"

#include <QAccessible>
#include <QtGlobal>

AnnouncementNotification::AnnouncementNotification(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("Announcement"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

void AnnouncementNotification::present(const QString &text)
{
    // The name comes first, since a reader may ask for it as soon as the event arrives.
    setAccessibleName(text);
    // Appearing is what is read: each result appears anew, though the empty widget stays put.
    QAccessibleEvent appeared(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&appeared);
}

void announce(QWidget *speaker, const QString &text)
{
    if (!QAccessible::isActive())
        return; // no screen reader listens
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(speaker, text);
    QAccessible::updateAccessibility(&event);
#else
    QWidget *window = speaker->window();
    auto *notification = window->findChild<AnnouncementNotification *>();
    if (!notification) {
        notification = new AnnouncementNotification(window);
        notification->show();
    }
    notification->present(text);
#endif
}
