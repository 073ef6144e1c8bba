#include "ClickableLineEdit.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

ClickableLineEdit::ClickableLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAcceptDrops(false);
}

void ClickableLineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void ClickableLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // On X11 the toolkit pastes the PRIMARY selection where the middle button is released.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // Released elsewhere, the press was the start of a drag that left the field.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ClickableLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+V, Shift+Insert and the paste key.
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ClickableLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The toolkit's own menu as it shows for a read-only field: Copy and Select All, and none of
    // Paste, Cut, Delete, Undo and Redo, even before the field's first click.
    const bool wasReadOnly = isReadOnly();
    setReadOnly(true);
    QMenu *menu = createStandardContextMenu();
    setReadOnly(wasReadOnly);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Whatever the toolkit's defaults, a drag over the field is refused: a line dragged out of the
// list neither lands here nor leaves the list.
void ClickableLineEdit::dragEnterEvent(QDragEnterEvent *event)
{
    event->ignore();
}

void ClickableLineEdit::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
}

void ClickableLineEdit::dropEvent(QDropEvent *event)
{
    event->ignore();
}
