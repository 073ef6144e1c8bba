#pragma once

#include <QAccessible>
#include <QString>

// The pieces of a text a screen reader asks for (a character, a word, a sentence, a line),
// found with the system's rules for Japanese (SegmentBreaks). Every query answers at once for
// any offset: one outside the text is taken as its nearest end.
namespace TextBoundaries {

struct Range {
    int start = 0;
    int end = 0;
};

// The piece holding the offset. At the end of the text: an empty range for a character, the
// last piece otherwise. Lines and paragraphs end after their '\n'.
Range at(const QString &text, QAccessible::TextBoundaryType type, int offset);
// The piece before, or after, the one holding the offset; empty at the start, or the end.
Range before(const QString &text, QAccessible::TextBoundaryType type, int offset);
Range after(const QString &text, QAccessible::TextBoundaryType type, int offset);

// The text of a range, with the range handed back through the toolkit's out-parameters.
QString answer(const QString &text, Range range, int *startOffset, int *endOffset);

} // namespace TextBoundaries
