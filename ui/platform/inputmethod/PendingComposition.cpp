#include "PendingComposition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

PendingComposition::PendingComposition(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

PendingComposition::~PendingComposition()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool PendingComposition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::InputMethod) {
        // Every event from the input method replaces the composition shown, and an empty one
        // ends it.
        m_widget = watched;
        m_text = static_cast<const QInputMethodEvent *>(event)->preeditString();
    }
    return false;
}

void PendingComposition::commitAfterServerLoss()
{
    // The plugin commits what it has to commit on a reset, and forgets the rest, so that it
    // does not commit it once more later; what it commits passes through this filter.
    QGuiApplication::inputMethod()->reset();
    // A widget that lost the focus has dropped its composition on its own.
    if (!m_widget || m_widget != QGuiApplication::focusObject() || m_text.isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(m_text);
    QCoreApplication::sendEvent(m_widget, &commit);
}
