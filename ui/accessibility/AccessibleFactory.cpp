#include "AccessibleFactory.h"

#include "AccessibleTextBox.h"
#include "AccessibleTextField.h"
#include "Announcement.h"

#include <QAccessible>

namespace {

// Qt 6.4's own text handling (QAccessibleTextInterface::textAtOffset) walks the text with a
// QTextBoundaryFinder until the finder reports a position at or past the end; the finder
// reports -1 instead at the start and the end of the text, so a word asked for at the end of a
// field (or at the start of one holding only kana) loops for ever and freezes the program.
QAccessibleInterface *ownInterface(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    if (auto *box = qobject_cast<QPlainTextEdit *>(object))
        return new AccessibleTextBox(box);
    if (auto *field = qobject_cast<QLineEdit *>(object))
        return new AccessibleTextField(field);
    if (auto *notification = qobject_cast<AnnouncementNotification *>(object))
        return new QAccessibleWidget(notification, QAccessible::Notification);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    // The toolkit keeps one entry per factory: a second call changes nothing.
    QAccessible::installFactory(ownInterface);
}
