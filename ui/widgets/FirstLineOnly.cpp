#include "FirstLineOnly.h"

#include <algorithm>

namespace {

// The breaks a single-line edit of the system stops at; other separators are characters of the
// phrase, kept as they are.
bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

// The field never holds a break, so the first one belongs to the text just put in, which ends
// at the caret: what lies from that break up to the caret is dropped.
QValidator::State FirstLineOnly::validate(QString &text, int &caret) const
{
    const auto found = std::find_if(text.cbegin(), text.cend(), isLineBreak);
    if (found == text.cend())
        return Acceptable;
    const int lineBreak = static_cast<int>(found - text.cbegin());
    const int insertedEnd = std::max(caret, lineBreak);
    text.remove(lineBreak, insertedEnd - lineBreak);
    caret = lineBreak;
    // A break left after the caret cannot have come in with this text; dropped all the same.
    text.erase(std::remove_if(text.begin(), text.end(), isLineBreak), text.end());
    return Acceptable;
}
