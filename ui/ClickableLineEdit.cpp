#include "ClickableLineEdit.h"

#include <QMouseEvent>

void ClickableLineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void ClickableLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // Released elsewhere, the press was the start of a drag that left the field.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
