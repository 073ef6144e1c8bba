/*
 * Answers a screen reader's text and editing queries from a few hooks that subclasses supply: the
 * whole text, the caret, the selection and the replacement of one range. The text is fetched again
 * for each query, so nothing here can go stale. Queries for a piece of text pass the offset
 * through resolved() and leave the search to TextBoundaries, which also fills the out-parameters.
 * Deleting and inserting are special cases of replaceText(), which clamps its offsets before it
 * calls replaceRange().
 */
#include "AccessibleText.h"

#include "TextBoundaries.h"

#include <algorithm>

void *AccessibleText::interface_cast(QAccessible::InterfaceType type)
{
    // The caller turns the void pointer straight back into the interface it asked for. The bases
    // lie at different addresses within the object, so the cast must name that very interface.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface && !isReadOnly())
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleText::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return wholeText();
    return QAccessibleWidget::text(kind);
}

QAccessible::State AccessibleText::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !isReadOnly();
    state.readOnly = isReadOnly();
    state.selectableText = true;
    return state;
}

int AccessibleText::resolved(int offset) const
{
    return offset == -2 ? cursorPosition() : offset;
}

QString AccessibleText::text(int startOffset, int endOffset) const
{
    const QString all = wholeText();
    const int start = std::clamp(startOffset, 0, int(all.size()));
    // A negative end means the end of the text. For "abcde", (1, -1) gives "bcde"; (3, 1) has its
    // end raised to 3 and gives an empty string.
    const int end = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, start, int(all.size()));
    return all.mid(start, end - start);
}

int AccessibleText::characterCount() const
{
    return int(wholeText().size());
}

QString AccessibleText::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                     int *startOffset, int *endOffset) const
{
    const QString all = wholeText();
    return TextBoundaries::answer(all, TextBoundaries::at(all, type, resolved(offset)), startOffset,
                                  endOffset);
}

QString AccessibleText::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                         int *startOffset, int *endOffset) const
{
    const QString all = wholeText();
    return TextBoundaries::answer(all, TextBoundaries::before(all, type, resolved(offset)),
                                  startOffset, endOffset);
}

QString AccessibleText::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                        int *startOffset, int *endOffset) const
{
    const QString all = wholeText();
    return TextBoundaries::answer(all, TextBoundaries::after(all, type, resolved(offset)),
                                  startOffset, endOffset);
}

QString AccessibleText::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run of plain text: the whole text has the same look.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void AccessibleText::scrollToSubstring(int startIndex, int endIndex)
{
    Q_UNUSED(startIndex);
    // The view follows the caret, so showing the range moves the caret to its end and drops a
    // selection.
    setCursorPosition(endIndex);
}

int AccessibleText::selectionCount() const
{
    int start = 0;
    int end = 0;
    selectedRange(&start, &end);
    return start < end ? 1 : 0;
}

void AccessibleText::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0)
        selectedRange(startOffset, endOffset);
}

void AccessibleText::addSelection(int startOffset, int endOffset)
{
    // There is at most one selection, index 0, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void AccessibleText::removeSelection(int selectionIndex)
{
    // Setting the caret where it already stands clears the selection without moving anything.
    if (selectionIndex == 0)
        setCursorPosition(cursorPosition());
}

void AccessibleText::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void AccessibleText::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void AccessibleText::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Needed even though interface_cast() withholds the editing interface: the calls behind
    // replaceRange() change a read-only widget's text too.
    if (isReadOnly())
        return;
    const int length = characterCount();
    const int start = std::clamp(startOffset, 0, length);
    replaceRange(start, std::clamp(endOffset, start, length), text);
}
