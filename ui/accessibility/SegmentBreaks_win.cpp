/*
 * Finds character, word and sentence breaks with Qt's QTextBoundaryFinder. create() translates the
 * boundary type and returns null for the others, such as lines. One finder serves both queries;
 * each sets its position first, so they can be called in any order.
 */
#include "SegmentBreaks.h"

#include <QTextBoundaryFinder>

namespace {

class ToolkitBreaks final : public SegmentBreaks {
public:
    ToolkitBreaks(QTextBoundaryFinder::BoundaryType type, const QString &text)
        : m_finder(type, text)
        , m_length(int(text.size()))
    {}

    int start(int position) override
    {
        m_finder.setPosition(position);
        if (m_finder.isAtBoundary())
            return position;
        // Reached only between two boundaries, so the step back lands on the start of the piece
        // holding the position.
        const auto previous = m_finder.toPreviousBoundary();
        return previous < 0 ? 0 : int(previous);
    }

    int end(int position) override
    {
        m_finder.setPosition(position);
        const auto next = m_finder.toNextBoundary();
        // The finder gives -1 when no boundary follows; the piece then ends with the text.
        return next < 0 ? m_length : int(next);
    }

private:
    QTextBoundaryFinder m_finder;
    const int m_length;
};

} // namespace

std::unique_ptr<SegmentBreaks> SegmentBreaks::create(QAccessible::TextBoundaryType type,
                                                     const QString &text)
{
    switch (type) {
    case QAccessible::CharBoundary:
        return std::make_unique<ToolkitBreaks>(QTextBoundaryFinder::Grapheme, text);
    case QAccessible::WordBoundary:
        return std::make_unique<ToolkitBreaks>(QTextBoundaryFinder::Word, text);
    case QAccessible::SentenceBoundary:
        return std::make_unique<ToolkitBreaks>(QTextBoundaryFinder::Sentence, text);
    default:
        return nullptr;
    }
}
