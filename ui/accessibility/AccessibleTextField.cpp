/*
 * Answers a screen reader's queries from a QLineEdit's own text, caret and selection, so offsets
 * are the field's cursor positions. Edits come through the base class's replaceText(), already
 * clamped, and set the whole text anew. The geometry methods convert between screen and field
 * coordinates, and characterRect() works out a character's place from the style and the font.
 */
#include "AccessibleTextField.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

AccessibleTextField::AccessibleTextField(QLineEdit *field)
    : AccessibleText(field, QAccessible::EditableText)
{}

QLineEdit *AccessibleTextField::field() const
{
    return static_cast<QLineEdit *>(widget());
}

QString AccessibleTextField::wholeText() const
{
    return field()->text();
}

bool AccessibleTextField::isReadOnly() const
{
    return field()->isReadOnly();
}

int AccessibleTextField::cursorPosition() const
{
    return field()->cursorPosition();
}

void AccessibleTextField::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

void AccessibleTextField::selectedRange(int *start, int *end) const
{
    *start = *end = 0;
    // Without a selection selectionStart() is -1, so the range stays empty at 0.
    if (field()->hasSelectedText()) {
        *start = field()->selectionStart();
        *end = *start + field()->selectionLength();
    }
}

void AccessibleTextField::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The field wants a start and a length: offsets 2 and 5 become 2 and 3.
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

void AccessibleTextField::replaceRange(int start, int end, const QString &text)
{
    QString all = field()->text();
    all.replace(start, end - start, text);
    field()->setText(all);
    // setText() leaves the caret at the end, so it is put behind the new text. Replacing 1 to 3 of
    // "abcd" with "X" gives "aXd" and caret 2.
    field()->setCursorPosition(start + int(text.size()));
}

// Where the character is drawn, in screen coordinates, for a field whose text starts at its
// left edge (the fields here are wide enough never to scroll sideways).
QRect AccessibleTextField::characterRect(int offset) const
{
    const QString all = field()->text();
    if (offset < 0 || offset >= all.size())
        return {};
    QStyleOptionFrame option;
    option.initFrom(field());
    const QRect contents =
        field()->style()->subElementRect(QStyle::SE_LineEditContents, &option, field());
    const QFontMetrics metrics(field()->font());
    // The text before the character is measured as one string, so kerning within it counts.
    const int left = contents.left() + field()->textMargins().left() + 2 +
                     metrics.horizontalAdvance(all.left(offset));
    const QRect local(left, contents.top(), metrics.horizontalAdvance(all.mid(offset, 1)),
                      contents.height());
    return QRect(field()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleTextField::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = field()->mapFromGlobal(point);
    // A point outside the field gives -1.
    return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
}
