#include "ConfirmationBox.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace {

const QString crlf = QStringLiteral("\r\n");

} // namespace

QString ConfirmationBox::crlfText() const
{
    // Taken line by line from the document: its plain-text export turns a no-break space into
    // a space and a line separator into a line break, and the file must hold the very
    // characters a click on a line copies. One pass into a string of the final size: the list
    // may hold hundreds of thousands of lines.
    const QTextDocument &lines = *document();
    qsizetype size = 0;
    for (QTextBlock line = lines.firstBlock(); line.isValid(); line = line.next())
        size += line.length() + 1; // the line, and CR LF in place of its paragraph end
    QString text;
    text.reserve(size);
    for (QTextBlock line = lines.firstBlock(); line.isValid(); line = line.next()) {
        if (line != lines.firstBlock())
            text += crlf;
        text += line.text();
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

// A line dragged out of the box takes the button's release with it, so the box never learns
// that the press is over: its scrolling while selecting goes on feeding it moves as if the
// button were still down, and the next of them would start a second drag, waiting for a release
// that never comes. Once the button is up, the box is told so instead.
void ConfirmationBox::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) &&
        !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(),
                            Qt::LeftButton, Qt::NoButton, event->modifiers());
        QPlainTextEdit::mouseReleaseEvent(&release);
        return;
    }
    QPlainTextEdit::mouseMoveEvent(event);
}
