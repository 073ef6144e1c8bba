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
    setAccessibleName(text);
    // Appearing is what is read: hidden first, so that each result appears anew.
    hide();
    show();
}

void announce(QWidget *speaker, const QString &text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(speaker, text);
    QAccessible::updateAccessibility(&event);
#else
    QWidget *window = speaker->window();
    auto *notification = window->findChild<AnnouncementNotification *>();
    if (!notification)
        notification = new AnnouncementNotification(window);
    notification->present(text);
#endif
}
