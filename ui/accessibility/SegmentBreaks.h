#pragma once

#include <QAccessible>
#include <QString>

#include <memory>

// Where a text's characters, words or sentences begin and end, by the system's own rules for
// Japanese: ICU's, with its dictionary of Japanese words, on Linux; the toolkit's Unicode rules
// on Windows, which ships no ICU a program may link.
class SegmentBreaks {
public:
    // Null when the system has no rules for this kind of piece.
    static std::unique_ptr<SegmentBreaks> create(QAccessible::TextBoundaryType type,
                                                 const QString &text);
    virtual ~SegmentBreaks() = default;

    // The start of the piece holding `position`, and the end of that piece (the text's length
    // for the last one).
    virtual int start(int position) = 0;
    virtual int end(int position) = 0;
};
