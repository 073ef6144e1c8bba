/*
 * Supplies the text, caret, selection and geometry of a QLineEdit on which AccessibleText builds
 * its answers.
 */
#pragma once

#include "AccessibleText.h"

#include <QLineEdit>

// A single-line field (QLineEdit) as a screen reader sees it.
class AccessibleTextField final : public AccessibleText {
public:
    explicit AccessibleTextField(QLineEdit *field);

    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    // In screen coordinates; a null rectangle when no character stands at the offset.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;

protected:
    QString wholeText() const override;
    bool isReadOnly() const override;
    void selectedRange(int *start, int *end) const override;
    // Expects 0 <= start <= end <= text length, which replaceText() ensures.
    void replaceRange(int start, int end, const QString &text) override;

private:
    QLineEdit *field() const;
};
