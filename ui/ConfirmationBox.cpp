#include "ConfirmationBox.h"

#include <QMouseEvent>
#include <QTextBlock>

namespace {

const QString crlf = QStringLiteral("\r\n");

} // namespace

QString ConfirmationBox::crlfText() const
{
    // One pass into a string of the final size: the list may hold hundreds of thousands of
    // lines, and widening it in place would move its tail again and again.
    const QString plain = toPlainText();
    QString text(plain.size() + plain.count(u'\n'), Qt::Uninitialized);
    QChar *out = text.data();
    for (const QChar c : plain) {
        if (c == u'\n')
            *out++ = u'\r';
        *out++ = c;
    }
    return text;
}

void ConfirmationBox::appendLines(const QString &crlfLines)
{
    // Only the last line is looked at, so adding stays cheap however long the list grows.
    const bool lastLineEmpty = document()->lastBlock().text().isEmpty();

    QString paragraphs = crlfLines;
    paragraphs.replace(crlf, QStringLiteral("\n"));
    if (lastLineEmpty)
        paragraphs += u'\n';
    else
        paragraphs.prepend(u'\n');

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(paragraphs);
    setTextCursor(cursor);
}

QString ConfirmationBox::caretLine() const
{
    return document()->findBlock(textCursor().selectionStart()).text();
}

void ConfirmationBox::mousePressEvent(QMouseEvent *event)
{
    QPlainTextEdit::mousePressEvent(event);
    Q_EMIT mousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

// The second press of a double click arrives as a double click alone, and it is still a press:
// the caret's line is copied again, even when the first press's copy has since been replaced.
void ConfirmationBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT mousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

void ConfirmationBox::mouseReleaseEvent(QMouseEvent *event)
{
    // On X11 the toolkit pastes the PRIMARY selection where the middle button is released, and
    // crashes doing so when no program owns that selection. A press of any button only copies
    // the caret's line: the middle button must not slip another program's text into the list.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}
