#include "TextBoundaries.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace TextBoundaries {
namespace {

std::unique_ptr<icu::BreakIterator> makeIterator(QAccessible::TextBoundaryType type)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale japanese("ja");
    std::unique_ptr<icu::BreakIterator> iterator;
    switch (type) {
    case QAccessible::CharBoundary:
        iterator.reset(icu::BreakIterator::createCharacterInstance(japanese, status));
        break;
    case QAccessible::WordBoundary:
        iterator.reset(icu::BreakIterator::createWordInstance(japanese, status));
        break;
    case QAccessible::SentenceBoundary:
        iterator.reset(icu::BreakIterator::createSentenceInstance(japanese, status));
        break;
    default:
        return nullptr;
    }
    return U_SUCCESS(status) ? std::move(iterator) : nullptr;
}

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
    const auto iterator = makeIterator(type);
    if (!iterator) // no ICU data: one character at a time still answers
        return {position, position + 1};
    const icu::UnicodeString icuText(false, reinterpret_cast<const UChar *>(text.utf16()),
                                     int32_t(text.size()));
    iterator->setText(icuText);
    const auto start = [&](int at) {
        return iterator->isBoundary(at) ? at : int(std::max(0, iterator->preceding(at)));
    };
    const auto end = [&](int at) {
        const int32_t next = iterator->following(at);
        return next == icu::BreakIterator::DONE ? int(text.size()) : int(next);
    };
    Range range{start(position), end(position)};
    if (type != QAccessible::WordBoundary)
        return range;
    // ICU's dictionary cuts text written in kana alone almost anywhere, even inside a
    // syllable (に|ゅ): a run of kana, such as a typed phrase, reads as one word.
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
