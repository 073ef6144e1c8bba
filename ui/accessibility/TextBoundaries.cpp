#include "TextBoundaries.h"

#include "SegmentBreaks.h"

#include <algorithm>

namespace TextBoundaries {
namespace {

// The line holding a position inside the text, its '\n' included.
Range lineAt(const QString &text, int position)
{
    const int previousBreak = position > 0 ? int(text.lastIndexOf(u'\n', position - 1)) : -1;
    const int nextBreak = int(text.indexOf(u'\n', position));
    return {previousBreak + 1, nextBreak < 0 ? int(text.size()) : nextBreak + 1};
}

bool isKana(QChar character)
{
    return character.script() == QChar::Script_Hiragana ||
           character.script() == QChar::Script_Katakana || character == u'\u30fc'; // ー
}

bool allKana(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isKana);
}

Range segmentAt(const QString &text, QAccessible::TextBoundaryType type, int position)
{
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary)
        return lineAt(text, position);
    if (type == QAccessible::NoBoundary)
        return {0, int(text.size())};
    const auto breaks = SegmentBreaks::create(type, text);
    if (!breaks) // no rules for it: one character at a time still answers
        return {position, position + 1};
    const auto start = [&](int at) { return breaks->start(at); };
    const auto end = [&](int at) { return breaks->end(at); };
    Range range{start(position), end(position)};
    if (type != QAccessible::WordBoundary)
        return range;
    // ICU's dictionary cuts text written in kana alone almost anywhere, even inside a
    // syllable (に|ゅ), and Unicode's rules cut hiragana between every two: a run of kana, such
    // as a typed phrase, reads as one word.
    const QStringView view(text);
    if (!allKana(view.sliced(range.start, range.end - range.start)))
        return range;
    while (range.start > 0 && isKana(text.at(range.start - 1)))
        range.start = start(range.start - 1);
    while (range.end < text.size() && isKana(text.at(range.end)))
        range.end = end(range.end);
    return range;
}

} // namespace

Range at(const QString &text, QAccessible::TextBoundaryType type, int offset)
{
    const int length = int(text.size());
    const int position = std::clamp(offset, 0, length);
    if (position == length) {
        if (length == 0 || type == QAccessible::CharBoundary)
            return {length, length};
        // A line that ends in '\n' is followed by an empty last line.
        if ((type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) &&
            text.back() == u'\n')
            return {length, length};
        return segmentAt(text, type, length - 1);
    }
    return segmentAt(text, type, position);
}

Range before(const QString &text, QAccessible::TextBoundaryType type, int offset)
{
    const Range current = at(text, type, offset);
    if (current.start <= 0)
        return {0, 0};
    return at(text, type, current.start - 1);
}

Range after(const QString &text, QAccessible::TextBoundaryType type, int offset)
{
    const Range current = at(text, type, offset);
    const int length = int(text.size());
    if (current.end >= length)
        return {length, length};
    return at(text, type, current.end);
}

QString answer(const QString &text, Range range, int *startOffset, int *endOffset)
{
    *startOffset = range.start;
    *endOffset = range.end;
    return text.mid(range.start, range.end - range.start);
}

} // namespace TextBoundaries
