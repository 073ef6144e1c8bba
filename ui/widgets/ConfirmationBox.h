#pragma once

#include <QPlainTextEdit>

// The list of generated entries. Lines are paragraphs (the box never wraps), and the text
// reads and saves with CR LF line breaks.
class ConfirmationBox final : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

    // The whole text, lines joined by CR LF.
    QString crlfText() const;

    // Adds text whose lines end in CR LF the way a line is added to a list of lines: an empty
    // last line takes the text plus one more line break; text the user left on the last line
    // is ended with a line break first.
    void appendLines(const QString &crlfLines);

    // The line holding the start of the selection, without its line break.
    QString caretLine() const;

Q_SIGNALS:
    // After the box has handled a press of any mouse button (moved the caret, started a
    // selection), the second press of a double click included.
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
