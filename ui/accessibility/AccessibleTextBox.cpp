/*
 * Maps a screen reader's queries onto the document and cursors of a QPlainTextEdit. Offsets are
 * QTextCursor positions throughout, which works because wholeText() keeps one code unit for each
 * position. Caret moves and selections both go through setSelection(), while edits and
 * measurements use a cursor of their own. Where isPageToRead() holds, the box gets another role,
 * name and state, and refuses caret moves and scrolling.
 */
#include "AccessibleTextBox.h"

#include <algorithm>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

AccessibleTextBox::AccessibleTextBox(QPlainTextEdit *box)
    : AccessibleText(box, QAccessible::EditableText)
{}

QPlainTextEdit *AccessibleTextBox::box() const
{
    return static_cast<QPlainTextEdit *>(widget());
}

bool AccessibleTextBox::isPageToRead() const
{
    // Both conditions count: a read-only box whose text can still be selected keeps the editable
    // role and its caret.
    return box()->isReadOnly() && box()->textInteractionFlags() == Qt::NoTextInteraction;
}

QAccessible::Role AccessibleTextBox::role() const
{
    return isPageToRead() ? QAccessible::StaticText : QAccessible::EditableText;
}

QString AccessibleTextBox::text(QAccessible::Text kind) const
{
    // A name set on the box wins over its text.
    if (kind == QAccessible::Name && isPageToRead() && box()->accessibleName().isEmpty())
        return wholeText();
    return AccessibleText::text(kind);
}

QAccessible::State AccessibleTextBox::state() const
{
    QAccessible::State state = AccessibleText::state();
    if (isPageToRead()) {
        // Must follow the base class's state, which takes the disabled flag from the widget and
        // marks the text as selectable.
        state.disabled = false;
        state.focusable = false;
        state.selectableText = false;
    }
    return state;
}

// The document's own characters, one per caret position: the plain-text export would turn a
// no-break space into a space. Paragraph and line separators read as '\n'.
QString AccessibleTextBox::wholeText() const
{
    QString all = box()->document()->toRawText();
    for (QChar &character : all) {
        if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator)
            character = u'\n';
    }
    return all;
}

bool AccessibleTextBox::isReadOnly() const
{
    return box()->isReadOnly();
}

int AccessibleTextBox::cursorPosition() const
{
    return box()->textCursor().position();
}

void AccessibleTextBox::setCursorPosition(int position)
{
    setSelection(0, position, position);
}

void AccessibleTextBox::selectedRange(int *start, int *end) const
{
    const QTextCursor cursor = box()->textCursor();
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
}

void AccessibleTextBox::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0 || isPageToRead())
        return;
    const int last = characterCount();
    QTextCursor cursor = box()->textCursor();
    // QTextCursor ignores a position outside the document, hence the clamping. The first call puts
    // anchor and caret at the start, the second moves the caret alone; equal offsets therefore
    // leave a bare caret, as setCursorPosition() needs.
    cursor.setPosition(std::clamp(startOffset, 0, last));
    cursor.setPosition(std::clamp(endOffset, 0, last), QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the box changes only here.
    box()->setTextCursor(cursor);
}

void AccessibleTextBox::replaceRange(int start, int end, const QString &text)
{
    QTextCursor cursor(box()->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Inserting replaces what the cursor has selected; with start equal to end it is a plain
    // insertion.
    cursor.insertText(text);
}

QRect AccessibleTextBox::characterRect(int offset) const
{
    // The position after the last character is valid for the caret but has no character to
    // measure.
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor cursor(box()->document());
    cursor.setPosition(offset);
    const QRect caret = box()->cursorRect(cursor);
    const QFontMetrics metrics(box()->font());
    // The caret's rectangle gives the place and height, in viewport coordinates; the width comes
    // from the font.
    const QRect local(caret.topLeft(),
                      QSize(metrics.horizontalAdvance(wholeText().at(offset)), caret.height()));
    return QRect(box()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleTextBox::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = box()->viewport()->mapFromGlobal(point);
    if (!box()->viewport()->rect().contains(local))
        return -1;
    // Inside the viewport the nearest position is given, even where no character is drawn.
    return box()->cursorForPosition(local).position();
}

void AccessibleTextBox::scrollToSubstring(int startIndex, int endIndex)
{
    if (isPageToRead())
        return; // a page that cannot be scrolled stays as it is
    AccessibleText::scrollToSubstring(startIndex, endIndex);
    box()->ensureCursorVisible();
}
