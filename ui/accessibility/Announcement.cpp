#include "Announcement.h"

#include <QAccessible>
#include <QtGlobal>
#include <QWidget>

void announce(QWidget *speaker, const QString &text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(speaker, text);
    QAccessible::updateAccessibility(&event);
#else
    // Before Qt 6.8 there is no announcement: screen readers (Orca) speak a change of the
    // focused object's description. Emptied first, so that the same result twice is a change.
    speaker->setAccessibleDescription(QString());
    speaker->setAccessibleDescription(text);
#endif
}
