/*
 * Finds character, word and sentence breaks with ICU's break iterators for Japanese. create()
 * chooses the iterator by boundary type and returns null for other types or when ICU fails, in
 * which case segmentAt() falls back to single characters. ICU reads the caller's UTF-16 buffer in
 * place, so its positions are QString positions, and the string must stay alive and unchanged
 * meanwhile.
 */
#include "SegmentBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace {

class IcuBreaks final : public SegmentBreaks {
public:
    IcuBreaks(std::unique_ptr<icu::BreakIterator> iterator, const QString &text)
        : m_iterator(std::move(iterator))
        , m_text(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()))
    {
        // The iterator goes on referring to this string, so it gets the member and not a
        // temporary.
        m_iterator->setText(m_text);
    }

    int start(int position) override
    {
        // preceding() looks strictly before the position, so a boundary must be recognised first.
        // With breaks at 0, 2 and 5, start(2) and start(3) both give 2, and end(2) gives 5.
        return m_iterator->isBoundary(position) ? position
                                                : int(std::max(0, m_iterator->preceding(position)));
    }

    int end(int position) override
    {
        const int32_t next = m_iterator->following(position);
        return next == icu::BreakIterator::DONE ? int(m_text.length()) : int(next);
    }

private:
    std::unique_ptr<icu::BreakIterator> m_iterator;
    const icu::UnicodeString m_text; // aliases the caller's text, which outlives this
};

} // namespace

std::unique_ptr<SegmentBreaks> SegmentBreaks::create(QAccessible::TextBoundaryType type,
                                                     const QString &text)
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
    if (U_FAILURE(status) || !iterator)
        return nullptr;
    return std::make_unique<IcuBreaks>(std::move(iterator), text);
}
